/*
 * Keeps a live table of the instruments that answer on the serial ports. A repeating timer, or a
 * serial port opening or closing, triggers a pass, which frees the pooled probes, ages the table,
 * filters the port list and starts one probe per remaining port. Probes report back later through
 * a signal, and a successful result is stored by id and announced. init() has to run first,
 * because a pass without the pool returns at once.
 */
#include "MDeviceID.h"

#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TPortSettings.h"
#include "core/managers/dmi/ISerialPortLister.h"
#include "core/managers/dmi/SystemSerialPortLister.h"

#include <QDebug>
#include <QSerialPortInfo>

namespace ZData {

MDeviceID::MDeviceID()
{
    DMI::IDDeviceInfo::registerMetaType();
}

MDeviceID::~MDeviceID() = default;

QString MDeviceID::tag() const
{
    static const QString the_tag = QStringLiteral("MDeviceID");
    return the_tag;
}

bool MDeviceID::init()
{
    qDebug().noquote() << tag() << ">> ZData::MDeviceID::init..";
    // A second call stops here, so the probes and the timer are not connected twice.
    if (_probePool)
        return true;
    _probePool = std::make_unique<ZCore::ObjectPool<DMI::SerialDeviceID>>(MAX_PROBED_PORTS);
    // The pool hands the probes out in their construction order 0..9.
    QVector<DMI::SerialDeviceID*> probes;
    // All ten are taken at once so that each gets its timeout and connection; these are set only
    // here, and later passes just reuse the probes.
    for (int i = 0; i < MAX_PROBED_PORTS; ++i)
        probes.append(_probePool->acquire());
    for (DMI::SerialDeviceID* probe : qAsConst(probes)) {
        // With the unscaled interval of 2000 ms, a timeout of 1800 ms leaves 200 ms before the
        // next pass drops the probe.
        probe->setTimeout(PROBE_TIMEOUT_MS);
        connect(probe, &DMI::SerialDeviceID::signalGotResult, this, &MDeviceID::slotGotResult);
    }
    _probePool->releaseAll();
    _devices.reserve(MAX_PROBED_PORTS);
    initSerialFilters();
    initScan();
    return true;
}

void MDeviceID::initSerialFilters()
{
    qDebug().noquote() << tag() << ">> ZData::MDeviceID::initSerialFilters..";
    _usbIdFilters = {0x57400483u};
    _manufacturerFilters = {QStringLiteral("STMicro"), QStringLiteral("Dornick"), QStringLiteral("Microsoft"),
                            QStringLiteral("Майкрософт")};
}

void MDeviceID::initScan()
{
    qDebug().noquote() << tag() << ">> ZData::MDeviceID::initScan..";
    _scanTimer.setSingleShot(false);
    _scanTimer.setInterval(TLinkTiming::scaled(SCAN_INTERVAL_MS));
    // The timer is only prepared here. Since the scanning flag starts out true, a port event is
    // enough to start it.
    connect(&_scanTimer, &QTimer::timeout, this, &MDeviceID::slotPerformScan);
    DM::SerialPort* serial_port = DM::SerialPort::instance();
    connect(serial_port, &DM::SerialPort::signalOpened, this, &MDeviceID::slotSerialPortOpened);
    connect(serial_port, &DM::SerialPort::signalClosed, this, &MDeviceID::slotSerialPortClosed);
}

void MDeviceID::startScanning()
{
    // Set before the direct call below, which would otherwise return without scanning. Restarting
    // the timer puts the next tick a whole interval after this pass.
    _scanning = true;
    _scanTimer.start(TLinkTiming::scaled(SCAN_INTERVAL_MS));
    slotPerformScan();
}

void MDeviceID::stopScanning()
{
    // Clearing the flag also keeps port events from restarting the timer. The device table is left
    // as it was.
    _scanning = false;
    _scanTimer.stop();
    if (_probePool)
        _probePool->releaseAll();
}

DMI::IDDeviceInfo MDeviceID::deviceInfo(const QString& id) const
{
    return _devices.value(id);
}

bool MDeviceID::matchesFilters(const QSerialPortInfo& port) const
{
    return matchesFilters(DMI::SystemSerialPortLister::recordOf(port));
}

bool MDeviceID::matchesFilters(const DMI::TSerialPortRecord& port) const
{
    if (port.isNull())
        return false;
    bool known_ids = false;
    for (const quint32 pair : _usbIdFilters) {
        // For 0x57400483 the low half gives vendor 0x0483 and the high half product 0x5740; both
        // must match.
        if (port.vendorId == (pair & 0xFFFFu) && port.productId == (pair >> 16)) {
            known_ids = true;
            break;
        }
    }
    if (!known_ids)
        return false;
    bool known_maker = false;
    for (const QString& name : _manufacturerFilters) {
        // A part of the maker's name is enough, in either case of letters.
        if (port.manufacturer.contains(name, Qt::CaseInsensitive)) {
            known_maker = true;
            break;
        }
    }
    if (!known_maker)
        return false;
    // A port already opened, by the serial link for one, is not probed.
    return !port.busy;
}

void MDeviceID::slotPerformScan()
{
    if (!_scanning || !_probePool)
        return;
    // Probes of the previous pass that are still waiting are dropped.
    _probePool->releaseAll();
    // Ageing comes before the new probes start, so their answers mark entries for the next pass.
    sweepDevices();
    emit signalPerformingScan();

    QList<DMI::TSerialPortRecord> ports = DMI::ISerialPortLister::current()->availablePorts();
    for (auto it = ports.begin(); it != ports.end();) {
        if (matchesFilters(*it))
            ++it;
        else
            it = ports.erase(it);
    }
    if (ports.size() > MAX_PROBED_PORTS) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> got more devices than system may identify: %1, max: %2. "
                                               "Ignoring excess items..")
                                    .arg(ports.size())
                                    .arg(MAX_PROBED_PORTS);
        // With 12 matching ports, the last two in the lister's order are left out of this pass.
        ports.erase(ports.begin() + MAX_PROBED_PORTS, ports.end());
    }

    for (const DMI::TSerialPortRecord& port : qAsConst(ports)) {
        DMI::SerialDeviceID* probe = _probePool->acquire();
        if (!probe)
            return;
        DM::TPortSettings settings;
        settings.portName = port.portName;
        probe->setup(settings);
        probe->start();
    }
}

// Clears the marks of devices seen in the last pass; the others are gone.
void MDeviceID::sweepDevices()
{
    // Works on a copy of the keys and looks each one up again, because listeners of the removal
    // signal may change the table during the loop.
    const QList<QString> ids = _devices.keys();
    for (const QString& id : ids) {
        const auto it = _devices.find(id);
        if (it == _devices.end())
            continue;
        // A device last marked between passes 1 and 2 loses its mark in pass 2 and is removed in
        // pass 3, unless it answers in between.
        if (it->seen != 0) {
            it->seen = 0;
            continue;
        }
        // Copied so that the signal's argument does not depend on the table entry, which is still
        // present while listeners run.
        const DMI::IDDeviceInfo gone = it.value();
        emit signalRemovingDevice(gone);
        _devices.remove(id);
    }
}

void MDeviceID::slotGotResult(DMI::SerialDeviceID::EResult result)
{
    // Failed probes stay taken until the next pass releases them.
    if (result != DMI::SerialDeviceID::IDENTIFIED)
        return;
    // The probe is known only as the signal's sender, so a direct call of this slot does nothing.
    auto* probe = qobject_cast<DMI::SerialDeviceID*>(sender());
    if (!probe)
        return;
    const DMI::IDDeviceInfo device_info = probe->deviceInfo();
    // Returned before the announcement: a listener that reopens the serial
    // link starts a new pass from inside it, which must find this probe free.
    _probePool->release(probe);
    qInfo().noquote() << tag() << ">> identified device: " + device_info.toString();
    // Replaces an earlier entry with the same id, and comes before the signal so that listeners
    // can already look the device up. The signal is repeated for each successful answer, not just
    // the first.
    _devices.insert(device_info.id, device_info);
    emit signalIdentifiedDevice(device_info);
}

void MDeviceID::slotSerialPortOpened()
{
    // An immediate pass picks up the changed set of free ports without waiting for the timer.
    if (_scanning)
        startScanning();
}

void MDeviceID::slotSerialPortClosed()
{
    if (_scanning)
        startScanning();
}

} // namespace ZData
