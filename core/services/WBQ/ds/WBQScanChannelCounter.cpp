/*
 * Keeps a user count for S11 and one for S21 and announces which of them must be measured.
 * addUser() and removeUser() change a count, check the total against the allowed maximum and then
 * emit the resulting target. The maximum is kept separately, so incMaxUsers() has to come before
 * the matching addUser(), and removeUser() before decMaxUsers(), or the check in checkUsage()
 * fails.
 */
#include "WBQScanChannelCounter.h"

#include "core/common/ZAssert.h"

namespace ZData {
namespace WBQ {
namespace DS {

namespace {

constexpr quint16 S11_KEY = static_cast<quint16>(EWBQScanChannels::S11);
constexpr quint16 S21_KEY = static_cast<quint16>(EWBQScanChannels::S21);

} // namespace

WBQScanChannelCounter::WBQScanChannelCounter(QObject* parent)
    : QObject(parent)
{
    // Both keys exist from the start, so later lookups through channelKey() find an entry.
    _channel_users.insert(S11_KEY, 0);
    _channel_users.insert(S21_KEY, 0);
}

WBQScanChannelCounter::~WBQScanChannelCounter() {}

QString WBQScanChannelCounter::tag() const
{
    static const QString the_tag = QStringLiteral("WBQScanChannelCounter");
    return the_tag;
}

void WBQScanChannelCounter::incMaxUsers()
{
    ++_max_users;
}

quint16 WBQScanChannelCounter::decMaxUsers()
{
    if (_max_users > 0)
        --_max_users;
    return _max_users;
}

quint16 WBQScanChannelCounter::channelKey(quint16 channel)
{
    return channel == S21_KEY ? S21_KEY : S11_KEY;
}

void WBQScanChannelCounter::addUser(quint16 channel)
{
    if (channel > S21_KEY)
        return;
    ++_channel_users[channelKey(channel)];
    checkUsage();
    updateTargetChannel();
}

void WBQScanChannelCounter::removeUser(quint16 channel)
{
    if (channel > S21_KEY)
        return;
    quint16& users = _channel_users[channelKey(channel)];
    // A channel without users stays at 0 instead of wrapping to 65535, which
    // would keep it scanned for good.
    if (!Z_ASSERT(users > 0))
        return;
    --users;
    checkUsage();
    updateTargetChannel();
}

quint32 WBQScanChannelCounter::getTotalUsage() const
{
    quint32 total = 0;
    for (const quint16 users : _channel_users)
        total += users;
    return total;
}

void WBQScanChannelCounter::checkUsage() const
{
    const quint32 total_usage = getTotalUsage();
    Z_ASSERT(total_usage <= _max_users);
}

void WBQScanChannelCounter::updateTargetChannel()
{
    // With no users left nothing is emitted, so listeners keep the last target they were given.
    if (getTotalUsage() == 0)
        return;
    const bool has_s11 = _channel_users.value(S11_KEY) > 0;
    const bool has_s21 = _channel_users.value(S21_KEY) > 0;
    EWBQScanChannels target = EWBQScanChannels::S11;
    // The total is above 0 here, so no S11 users means there are S21 users. One S11 and two S21
    // users give BOTH; once the S11 user leaves, the target is S21.
    if (!has_s11)
        target = EWBQScanChannels::S21;
    else if (has_s21)
        target = EWBQScanChannels::BOTH;
    emit signalChangedTargetChannel(target);
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
