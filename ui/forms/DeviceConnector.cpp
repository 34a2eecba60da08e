/*
 * Lets the user open a link to a device, either a serial one found by scanning or a TCP one by
 * address and port. Scan results from MDeviceID fill the device list, and the Connect button hands
 * the selected device or the typed address to SerialPort or TcpLink. The buttons follow the
 * signals of those links rather than the clicks, so they are also right when a link opens or
 * closes for another reason. Addresses that did open go into a history, newest first, which is
 * stored in the settings and feeds the address field's completer and the port lookup.
 */
#include "ui/forms/DeviceConnector.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/stm/ZSettings.h"

#include "ui_DeviceConnector.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QDebug>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTimer>

namespace {

// The tab numbers have to match the order of the pages in the form, as they choose both the tab
// titles and what Connect does.
constexpr int SERIAL_TAB = 0;
constexpr int TCP_TAB = 1;
constexpr int REFRESH_COOLDOWN_MS = 1000;

const QString KEY_GEOMETRY = QStringLiteral("geometry");
// The whole history is stored as one string with a line for each "host:port" entry.
const QString KEY_TCP_HISTORY = QStringLiteral("tcp_history");

QString group(ZCore::ESettingsGroups value)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(value);
}

// Opens two nested groups, Window and then Connection. Each call needs its leaveConnectionGroup,
// also on an early return, or later reads and writes on the same settings object would land inside
// the group.
void enterConnectionGroup(ZCore::ZSettings& settings)
{
    settings.beginGroup(group(ZCore::ESettingsGroups::Window));
    settings.beginGroup(group(ZCore::ESettingsGroups::Connection));
}

void leaveConnectionGroup(ZCore::ZSettings& settings)
{
    settings.endGroup();
    settings.endGroup();
}

// A port number from 1 to 65535, or 0 for anything else.
quint16 validPort(const QString& text)
{
    // Zero serves as the error value because it is no usable port: "502" gives 502, while "0",
    // "70000", "-1" and an empty text all give 0.
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok, 10);
    return ok && port <= 0xFFFF ? quint16(port) : quint16(0);
}

// The newest distinct entries, at most max_entries of them: a stored list
// may have grown by hand to any length.
QStringList splitHistory(const QString& text, int max_entries)
{
    // The first of several equal lines stays and the order is kept: "a:1", "b:2", "a:1" becomes
    // "a:1", "b:2". Duplicates don't count towards the limit.
    QStringList entries;
    for (const QStringRef& entry : text.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (entries.size() == max_entries)
            break;
        const QString line = entry.toString();
        if (!entries.contains(line))
            entries.append(line);
    }
    return entries;
}

} // namespace

// The signals are connected before the scan starts, so that no device found early is missed. The
// history is read here as well, so it is there even when the settings were restored before this
// dialog existed.
DeviceConnector::DeviceConnector(QWidget* parent)
    : QDialog(parent)
    , _ui(new Ui::DeviceConnector)
{
    qInfo().noquote() << tag() << ">> finishing UI setup..";
    _ui->setupUi(this);
    setMinimumSize(650, 300);
    const QFont button_font(QStringLiteral("Arial"), 14);
    _ui->btn_connect->setFont(button_font);
    _ui->btn_refresh->setFont(button_font);

    showConnectedButtons(false);
    loadConnections();
    loadUIConnections();
    updateConnectEnabled();
    ZData::MDeviceID::instance()->startScanning();
    loadTcpHistory();
    rebuildTcpCompleter();
}

DeviceConnector::~DeviceConnector()
{
    delete _ui;
}

QString DeviceConnector::tag() const
{
    return QStringLiteral("DeviceConnector");
}

void DeviceConnector::loadConnections()
{
    auto* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &DeviceConnector::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &DeviceConnector::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &DeviceConnector::restoreSettings);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &DeviceConnector::slotRetranslate);
    auto* identification = ZData::MDeviceID::instance();
    connect(identification, &ZData::MDeviceID::signalRemovingDevice, this, &DeviceConnector::slotRemovingDevice);
    connect(identification, &ZData::MDeviceID::signalIdentifiedDevice, this, &DeviceConnector::slotIdentifiedDevice);
}

void DeviceConnector::loadUIConnections()
{
    connect(_ui->comb_device_info, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceConnector::slotUiChangedCombDeviceInfo);
    connect(_ui->btn_refresh, &QPushButton::released, this, &DeviceConnector::slotUiRescanDevices);
    connect(_ui->btn_connect, &QPushButton::released, this, &DeviceConnector::slotUiConnectDevice);
    connect(_ui->btn_disconnect, &QPushButton::released, this, &DeviceConnector::slotUiDisconnectDevice);
    connect(_ui->edit_ip_address, &QLineEdit::textChanged, this, &DeviceConnector::slotUiTcpAddressChanged);
    connect(_ui->edit_port, &QLineEdit::textChanged, this, &DeviceConnector::slotUiTcpPortChanged);
    connect(_ui->edit_ip_address, &QLineEdit::editingFinished, this, &DeviceConnector::fillPortFromHistory);
    connect(_ui->transport_tabs, &QTabWidget::currentChanged, this, &DeviceConnector::updateConnectEnabled);

    // A serial error closes the port, so its closed signal covers a loss.
    auto* serial = ZData::DM::SerialPort::instance();
    // These handlers live as long as the dialog, open or hidden, so its buttons are already right
    // when it is shown again.
    connect(serial, &ZData::DM::SerialPort::signalOpened, this, [this] { showConnectedButtons(true); });
    connect(serial, &ZData::DM::SerialPort::signalClosed, this, [this] { showConnectedButtons(false); });
    auto* tcp = ZData::DM::TcpLink::instance();
    // Also after the close of a link still open, which an open makes first.
    connect(tcp, &ZData::DM::TcpLink::signalOpening, this,
            [this] { setTcpStatus(qtTrId("devcon_status_connecting")); });
    // On a connect from this dialog a second, one-time handler made in slotUiConnectDevice runs
    // after this one, as Qt calls slots in the order of their connection. That one records the
    // address and closes the dialog.
    connect(tcp, &ZData::DM::TcpLink::signalOpened, this, [this] {
        showConnectedButtons(true);
        showTcpConnected();
    });
    connect(tcp, &ZData::DM::TcpLink::signalClosed, this, [this] {
        showConnectedButtons(false);
        updateConnectEnabled();
        setTcpStatus(qtTrId("devcon_status_not_connected"));
    });
    connect(tcp, &ZData::DM::TcpLink::signalLost, this, [this] {
        showConnectedButtons(false);
        updateConnectEnabled();
        setTcpStatus(qtTrId("devcon_status_lost"));
    });
}

// No defaults are needed: restoreSettings centres the dialog when no geometry is stored and takes
// a missing history as empty.
void DeviceConnector::generateDefaultSettings() {}

void DeviceConnector::saveSettings()
{
    qInfo().noquote() << tag() << ">> DeviceConnector::saveSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_settings");
        return;
    }
    enterConnectionGroup(*settings);
    // The geometry is binary data, so it is stored as hexadecimal text; restoreSettings turns it
    // back with fromHex.
    settings->setValue(KEY_GEOMETRY, QString::fromLatin1(saveGeometry().toHex()));
    settings->setValue(KEY_TCP_HISTORY, _tcp_history.join(QLatin1Char('\n')));
    leaveConnectionGroup(*settings);
}

void DeviceConnector::restoreSettings()
{
    qInfo().noquote() << tag() << ">> DeviceConnector::restoreSettings..";
    // Reading goes through a copy of the current settings, so the groups opened here don't disturb
    // the group position of the shared object.
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    enterConnectionGroup(settings);
    // A stored value that is not a scalar is treated like a missing one: the geometry stays empty
    // and the dialog is centred.
    const YAML::Node stored_geometry = settings.value(KEY_GEOMETRY);
    const QByteArray geometry = stored_geometry.IsScalar()
                                    ? QByteArray::fromHex(QByteArray::fromStdString(stored_geometry.Scalar()))
                                    : QByteArray();
    // Replaces the list in memory even when the stored one is empty, so that the history follows
    // the settings just restored. The completer holds its own copy of the hosts and is rebuilt
    // below.
    _tcp_history = splitHistory(settings.value(KEY_TCP_HISTORY, ""), MAX_TCP_HISTORY);
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
        ZCore::UtilityModules::UI::tryToFixWidgetScreenPos(this);
    } else {
        ZCore::UtilityModules::UI::setWidgetAtScreenCenter(this);
    }
    leaveConnectionGroup(settings);
    rebuildTcpCompleter();
}

// Fills the history once, at construction. A list that already has entries is left alone, unlike
// in restoreSettings, and without loaded settings it stays empty.
void DeviceConnector::loadTcpHistory()
{
    if (!_tcp_history.isEmpty())
        return;
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings))
        return;
    enterConnectionGroup(settings);
    _tcp_history = splitHistory(settings.value(KEY_TCP_HISTORY, ""), MAX_TCP_HISTORY);
    leaveConnectionGroup(settings);
}

// Closing stores the position and the history at once, also when the dialog closes itself after a
// connect.
void DeviceConnector::closeEvent(QCloseEvent* event)
{
    saveSettings();
    QDialog::closeEvent(event);
}

void DeviceConnector::showEvent(QShowEvent* event)
{
    const bool tcp_open = ZData::DM::TcpLink::instance()->isOpen();
    // Asks the links themselves, so the buttons match even a link opened before this dialog was
    // made.
    showConnectedButtons(ZData::DM::SerialPort::instance()->isOpen() || tcp_open);
    if (tcp_open)
        showTcpConnected();
    // Offers the newest address when the field is empty and never replaces a typed one. The last
    // colon splits the entry, so "plc:502" gives "plc" and "502"; an entry without a host in front
    // of the colon is skipped. Setting the texts runs the change slots, which take over address
    // and port.
    if (_ui->edit_ip_address->text().trimmed().isEmpty() && !_tcp_history.isEmpty()) {
        const QString& newest = _tcp_history.first();
        const int colon = newest.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            _ui->edit_ip_address->setText(newest.left(colon));
            _ui->edit_port->setText(newest.mid(colon + 1));
        }
    }
    if (_ui->btn_disconnect->isVisible())
        _ui->btn_disconnect->setFocus();
    else
        _ui->btn_connect->setFocus();
    QDialog::showEvent(event);
}

void DeviceConnector::slotRetranslate()
{
    // The form's own retranslation empties the port field; the port typed
    // stays, and so does what the dialog took from it.
    {
        // Unblocked, the emptied field would run slotUiTcpPortChanged, which would put
        // DEFAULT_TCP_PORT into _tcp_port and reset the status line.
        const QSignalBlocker blocker(_ui->edit_port);
        const QString port_text = _ui->edit_port->text();
        _ui->retranslateUi(this);
        _ui->edit_port->setText(port_text);
    }
    // These texts have to come after retranslateUi, which writes the form's own ones.
    setWindowTitle(qtTrId("devcon_window_title"));
    _ui->label_2->setText(qtTrId("devcon_available_devices"));
    _ui->transport_tabs->setTabText(SERIAL_TAB, qtTrId("devcon_tab_serial"));
    _ui->transport_tabs->setTabText(TCP_TAB, qtTrId("devcon_tab_tcp"));
    _ui->tcp_connection_box->setTitle(qtTrId("devcon_group_tcp_connection"));
    _ui->label_tcp_status->setText(qtTrId("devcon_label_status"));
    _ui->label_port->setText(qtTrId("devcon_label_port"));
    _ui->label_ip->setText(qtTrId("devcon_label_ip"));
    _ui->btn_refresh->setText(QLatin1Char(' ') + qtTrId("devcon_btn_refresh"));
    _ui->btn_connect->setText(QLatin1Char(' ') + qtTrId("devcon_btn_connect"));
    _ui->btn_disconnect->setText(qtTrId("devcon_btn_disconnect"));
    _ui->edit_ip_address->setPlaceholderText(qtTrId("devcon_placeholder_ip"));
}

void DeviceConnector::slotRemovingDevice(ZData::DMI::IDDeviceInfo device_info)
{
    QComboBox* list = _ui->comb_device_info;
    if (list->count() == 0)
        return;
    // Goes backwards because removing a row shifts the ones behind it. The list's signals stay on
    // here: when the current row changes, slotUiChangedCombDeviceInfo takes over the new
    // selection, and an emptied list clears it.
    for (int i = list->count() - 1; i >= 0; --i) {
        if (list->itemData(i, Qt::UserRole).toString() == device_info.id)
            list->removeItem(i);
    }
    updateConnectEnabled();
}

void DeviceConnector::slotIdentifiedDevice(ZData::DMI::IDDeviceInfo device_info)
{
    QComboBox* list = _ui->comb_device_info;
    // A device found again by a later scan is already listed and changes nothing.
    if (list->findData(device_info.id, Qt::UserRole, Qt::MatchExactly) >= 0)
        return;
    const QString text = QStringLiteral("%1\n%2").arg(
        device_info.id, ZCore::EnumPrinter<>::modelDisplayName(device_info.type));
    {
        // The first item put into an empty combo box becomes current by itself. Blocking that
        // signal leaves the choice of the selected device to the code below.
        const QSignalBlocker blocker(list);
        // Keeps the list sorted by id: with "A" and "C" listed, "B" goes in at index 1 and "D" at
        // the end. The comparison is by text, so "10" comes before "9".
        int index = 0;
        while (index < list->count() && !(device_info.id < list->itemData(index, Qt::UserRole).toString()))
            ++index;
        list->insertItem(index, text, device_info.id);
    }
    updateConnectEnabled();

    // With nothing selected, the device just found is taken. A selection already made is never
    // taken over by another device; the same device coming back is made current again.
    if (_selected_device_id.isEmpty()) {
        _selected_device_id = device_info.id;
        showDeviceInfo(_selected_device_id);
    } else if (_selected_device_id == device_info.id) {
        list->setCurrentText(text);
        showDeviceInfo(_selected_device_id);
    }
}

void DeviceConnector::slotUiChangedCombDeviceInfo(int index)
{
    // The combo box reports -1 when no row is current. The empty id that results lets the next
    // identified device become the selection.
    const QString id = index < 0 ? QString() : _ui->comb_device_info->itemData(index, Qt::UserRole).toString();
    showDeviceInfo(id);
    _selected_device_id = id;
}

void DeviceConnector::slotUiRescanDevices()
{
    _ui->btn_refresh->setEnabled(false);
    // The button comes back after one second whether or not the scan has ended. With the dialog as
    // context, the timer does nothing once the dialog is gone.
    QTimer::singleShot(REFRESH_COOLDOWN_MS, this, [this] { _ui->btn_refresh->setEnabled(true); });
    ZData::MDeviceID::instance()->startScanning();
}

// The two transports end differently. Serial closes the dialog right after asking for the port to
// open, while TCP keeps it open to show the progress and closes it when the link reports that it
// is open.
void DeviceConnector::slotUiConnectDevice()
{
    switch (_ui->transport_tabs->currentIndex()) {
    case SERIAL_TAB: {
        // The device's data is fetched before the id is cleared, since the lookup needs it.
        const ZData::DMI::IDDeviceInfo info = ZData::MDeviceID::instance()->deviceInfo(_selected_device_id);
        _selected_device_id.clear();
        auto* serial = ZData::DM::SerialPort::instance();
        serial->setPortName(info.portName);
        serial->open(info.id);
        close();
        // The device being opened leaves the list. If that changes the current row,
        // slotUiChangedCombDeviceInfo sets the selected id anew, possibly to none.
        _ui->comb_device_info->removeItem(_ui->comb_device_info->currentIndex());
        break;
    }
    case TCP_TAB: {
        const QString address = _ui->edit_ip_address->text().trimmed();
        if (address.isEmpty()) {
            setTcpStatus(qtTrId("devcon_err_ip_empty"));
            return;
        }
        const quint16 port = validPort(_ui->edit_port->text());
        if (port == 0) {
            setTcpStatus(qtTrId("devcon_err_port_invalid"));
            return;
        }
        // Takes the checked values from the fields, since _tcp_port may hold the default that
        // slotUiTcpPortChanged falls back to.
        _tcp_address = address;
        _tcp_port = port;
        ZData::MDeviceID::instance()->stopScanning();
        auto* tcp = ZData::DM::TcpLink::instance();
        tcp->init();
        // A failed attempt leaves its handler connected. Removing it first means that one success
        // adds one history entry and closes the dialog once.
        if (_tcp_opened_connection)
            disconnect(_tcp_opened_connection);
        // Made before open(), so that the signal can't come too early. The handler removes itself,
        // so a later opening that was not started here neither closes the dialog nor touches the
        // history.
        _tcp_opened_connection = connect(tcp, &ZData::DM::TcpLink::signalOpened, this, [this] {
            disconnect(_tcp_opened_connection);
            addTcpHistory(_tcp_address, _tcp_port);
            close();
        });
        tcp->open(tcpAddressText());
        break;
    }
    default:
        break;
    }
}

void DeviceConnector::slotUiDisconnectDevice()
{
    // Only asks for the disconnect; the buttons change when the link reports that it has closed.
    ZData::MDevice::instance()->disconnectByUser();
}

void DeviceConnector::slotUiTcpAddressChanged()
{
    _tcp_address = _ui->edit_ip_address->text().trimmed();
    setTcpStatus(qtTrId("devcon_status_not_connected"));
    updateConnectEnabled();
}

void DeviceConnector::slotUiTcpPortChanged()
{
    bool ok = false;
    const uint port = _ui->edit_port->text().toUInt(&ok, 10);
    // A text that is no number or is above 65535 stores the default port. This does not make such
    // a text acceptable: the button's state and the connect step check the field itself with
    // validPort.
    _tcp_port = ok && port <= 0xFFFF ? quint16(port) : DEFAULT_TCP_PORT;
    setTcpStatus(qtTrId("devcon_status_not_connected"));
    updateConnectEnabled();
}

// Runs when the address field is left or Enter is pressed. The newest entry for that host wins:
// with "plc:502" before "plc:1502" the port becomes 502. The colon in the prefix keeps "plc" from
// matching "plc2:502", and an entry with an unusable port is passed over for an older one.
void DeviceConnector::fillPortFromHistory()
{
    const QString address = _ui->edit_ip_address->text().trimmed();
    if (address.isEmpty())
        return;
    const QString prefix = address + QLatin1Char(':');
    for (const QString& entry : qAsConst(_tcp_history)) {
        if (!entry.startsWith(prefix))
            continue;
        const quint16 port = validPort(entry.mid(prefix.size()));
        if (port != 0) {
            _ui->edit_port->setText(QString::number(port));
            return;
        }
    }
}

QString DeviceConnector::tcpAddressText() const
{
    return _tcp_address.isEmpty() ? QString() : QStringLiteral("%1:%2").arg(_tcp_address, QString::number(_tcp_port));
}

void DeviceConnector::addTcpHistory(const QString& address, quint16 port)
{
    if (address.isEmpty() || port == 0)
        return;
    const QString entry = QStringLiteral("%1:%2").arg(address, QString::number(port));
    // Removing the entry before putting it in front moves a known address up instead of listing it
    // twice: "a:1", "b:2" with "b:2" added becomes "b:2", "a:1". The oldest entries fall off
    // beyond the limit.
    _tcp_history.removeAll(entry);
    _tcp_history.prepend(entry);
    while (_tcp_history.size() > MAX_TCP_HISTORY)
        _tcp_history.removeLast();
    // Written at once, without waiting for the next save. With no settings loaded, the entry still
    // counts for this dialog while it lives.
    if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings()) {
        enterConnectionGroup(*settings);
        settings->setValue(KEY_TCP_HISTORY, _tcp_history.join(QLatin1Char('\n')));
        leaveConnectionGroup(*settings);
    }
    rebuildTcpCompleter();
}

// Has to be called after each change of the tab, the device list or the two TCP fields, as it
// reads their current state and keeps none of its own.
void DeviceConnector::updateConnectEnabled()
{
    bool enabled = false;
    switch (_ui->transport_tabs->currentIndex()) {
    case SERIAL_TAB:
        enabled = _ui->comb_device_info->count() > 0;
        break;
    case TCP_TAB:
        enabled = !_ui->edit_ip_address->text().trimmed().isEmpty() && validPort(_ui->edit_port->text()) != 0;
        break;
    default:
        break;
    }
    _ui->btn_connect->setEnabled(enabled);
}

void DeviceConnector::showConnectedButtons(bool connected)
{
    _ui->btn_disconnect->setVisible(connected);
    _ui->btn_connect->setVisible(!connected);
    // A child of a hidden window is never visible, so before the dialog is shown the focus goes to
    // Connect. showEvent chooses again once the children are visible.
    if (_ui->btn_disconnect->isVisible())
        _ui->btn_disconnect->setFocus();
    else
        _ui->btn_connect->setFocus();
}

void DeviceConnector::showDeviceInfo(const QString& device_id)
{
    const ZData::DMI::IDDeviceInfo info = ZData::MDeviceID::instance()->deviceInfo(device_id);
    _ui->l_state->setText(ZCore::EnumPrinter<ZData::EDeviceStates>::toString(info.state));
    _ui->l_module->setText(ZCore::EnumPrinter<ZData::EDeviceClasses>::toDisplayName(info.deviceClass));
    _ui->l_fw_version->setText(info.firmwareVersion.toString());
}

void DeviceConnector::showTcpConnected()
{
    const QString address = tcpAddressText();
    setTcpStatus(address.isEmpty() ? qtTrId("devcon_status_connected")
                                   : qtTrId("devcon_status_connected_to").arg(address));
}

void DeviceConnector::setTcpStatus(const QString& text)
{
    _ui->l_tcp_status->setText(text);
}

void DeviceConnector::rebuildTcpCompleter()
{
    // Only the hosts are offered, each once and in history order: "plc:502", "plc:1502" and
    // "sim:502" give "plc" and "sim". fillPortFromHistory supplies the port after the choice.
    QStringList hosts;
    for (const QString& entry : qAsConst(_tcp_history)) {
        const int colon = entry.lastIndexOf(QLatin1Char(':'));
        const QString host = colon > 0 ? entry.left(colon) : entry;
        if (!hosts.contains(host))
            hosts.append(host);
    }
    if (!_tcp_completer) {
        _tcp_completer = new QCompleter(hosts, this);
        _tcp_completer->setCaseSensitivity(Qt::CaseInsensitive);
        _tcp_completer->setFilterMode(Qt::MatchContains);
        _ui->edit_ip_address->setCompleter(_tcp_completer);
    } else {
        // The completer stays attached to the field and gets a new model. The model is made its
        // child because QCompleter deletes the previous model when it owns it, so repeated
        // rebuilds don't pile up.
        _tcp_completer->setModel(new QStringListModel(hosts, _tcp_completer));
    }
}
