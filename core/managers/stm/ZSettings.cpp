#include "ZSettings.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/SafeWrite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <vector>

namespace ZCore {

namespace {

// Profiles are a few kilobytes; a file far beyond that is not a settings
// document, and parsing it would stall the GUI thread and eat memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString describeNode(const YAML::Node& node)
{
    switch (node.Type()) {
    case YAML::NodeType::Map:
        return QStringLiteral("a map");
    case YAML::NodeType::Sequence:
        return QStringLiteral("a sequence");
    case YAML::NodeType::Scalar: {
        QString text = QString::fromStdString(node.Scalar());
        if (text.size() > 60)
            text = text.left(60) + QStringLiteral("...");
        return QStringLiteral("the scalar \"%1\"").arg(text);
    }
    case YAML::NodeType::Null:
        return QStringLiteral("null");
    case YAML::NodeType::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

std::atomic<quint64> parses{0};

QByteArray textDigest(const char* text, size_t size)
{
    return QCryptographicHash::hash(QByteArray::fromRawData(text, static_cast<int>(size)), QCryptographicHash::Sha256);
}

// A handle that owns a real node even when null: handles copied from a
// default-constructed node would each create a node of their own on write.
YAML::Node materialized(const YAML::Node& node)
{
    if (node.IsNull())
        return YAML::Node(YAML::NodeType::Null);
    return node;
}

// Whether two trees hold the same: the same kinds, scalar texts, map entries
// in the same order and sequence items. Styles and tags are not compared:
// the file does not keep every one of them as it was.
class SameTree {
public:
    explicit SameTree(qint64 budget)
        : _budget(budget)
    {
    }

    bool operator()(const YAML::Node& a, const YAML::Node& b)
    {
        // Aliases may share a node many times over or form a cycle; a tree
        // too costly to walk is not taken as the same.
        if (--_budget < 0)
            return false;
        for (size_t i = 0; i < _left.size(); ++i) {
            if (a.is(_left[i]))
                return b.is(_right[i]);
        }
        if (a.Type() != b.Type())
            return false;
        switch (a.Type()) {
        case YAML::NodeType::Scalar:
            return a.Scalar() == b.Scalar();
        case YAML::NodeType::Map:
        case YAML::NodeType::Sequence:
            return sameEntries(a, b);
        case YAML::NodeType::Null:
        case YAML::NodeType::Undefined:
            break;
        }
        return true;
    }

private:
    bool sameEntries(const YAML::Node& a, const YAML::Node& b)
    {
        if (a.size() != b.size())
            return false;
        _left.push_back(a);
        _right.push_back(b);
        bool same = true;
        const bool map = a.IsMap();
        auto ib = b.begin();
        for (auto ia = a.begin(); same && ia != a.end(); ++ia) {
            if (ib == b.end())
                same = false;
            else if (map)
                same = (*this)(ia->first, ib->first) && (*this)(ia->second, ib->second);
            else
                same = (*this)(*ia, *ib);
            if (same)
                ++ib;
        }
        _left.pop_back();
        _right.pop_back();
        return same;
    }

    qint64 _budget;
    std::vector<YAML::Node> _left;
    std::vector<YAML::Node> _right;
};

} // namespace

ZSettings::ZSettings()
{
    setRoot(YAML::Node(YAML::NodeType::Map));
}

ZSettings::ZSettings(const QString& file_path, BrokenFile broken)
{
    setRoot(YAML::Node(YAML::NodeType::Null));
    readFile(file_path, broken);
}

ZSettings::~ZSettings()
{
    flush();
}

QString ZSettings::tag() const
{
    return QStringLiteral("ZSettings");
}

void ZSettings::setFileName(const QString& file_name)
{
    Z_ASSERT(!file_name.isEmpty());
    if (file_name != _file_name)
        _read_digest.clear();
    _file_name = file_name;
}

QString ZSettings::fileName() const
{
    return _file_name;
}

void ZSettings::unbindFile()
{
    _file_name.clear();
    _read_digest.clear();
}

void ZSettings::beginGroup(const QString& name)
{
    if (_groups.empty())
        return;
    try {
        // An undefined current node is a group not written yet: groups
        // inside it stay pending with it.
        if (_current.IsDefined() && !_current.IsMap() && !_current.IsNull()) {
            qWarning().noquote() << tag()
                                 << QStringLiteral(">> cannot enter group %1 inside %2")
                                        .arg(keyPath(name), describeNode(_current));
            return;
        }
        const std::string key = name.toStdString();
        if (_tree_users.use_count() > 1) {
            // Looked up without adding to a tree another document reads: a
            // missing group is entered as a node of its own, entered again
            // in the tree this document writes when it writes (shared then
            // or not).
            const YAML::Node& node = _current;
            if (!node[key].IsDefined()) {
                pushGroup(YAML::Node(YAML::NodeType::Undefined), name);
                _loose_groups = true;
                return;
            }
        }
        // A missing entry stays undefined, which the emitter skips; the YAML
        // library defines it, and the groups around it, with its first key.
        YAML::Node entry = _current[key];
        if (entry.IsDefined() && !entry.IsMap() && !entry.IsNull()) {
            // A hand-edited file may hold anything here; a group that is
            // not a map is treated as missing.
            qWarning().noquote() << tag()
                                 << QStringLiteral(">> group %1 holds %2 instead of a map; it is replaced by an empty one")
                                        .arg(keyPath(name), describeNode(entry));
            ensureOwnTree();
            entry = _current[key];
            entry = YAML::Node(YAML::NodeType::Map);
        }
        // Fetch the handle again: the one assigned to above now points to
        // the temporary map rather than to the node inside the tree.
        pushGroup(_current[key], name);
    } catch (const YAML::Exception& error) {
        logYamlError("beginGroup", name, error);
    }
}

void ZSettings::endGroup()
{
    if (_groups.size() > 1)
        popGroup();
}

void ZSettings::endAllGroups()
{
    while (_groups.size() > 1)
        popGroup();
}

int ZSettings::beginReadArray(const QString& name)
{
    const size_t depth = _groups.size();
    beginGroup(name);
    if (_groups.size() == depth || !_current.IsMap())
        return 0;
    return static_cast<int>(_current.size());
}

void ZSettings::beginWriteArray(const QString& name)
{
    beginGroup(name);
}

void ZSettings::setArrayIndex(unsigned int index)
{
    if (_array_element) {
        _array_element = false;
        endGroup();
    }
    _array_element = true;
    beginGroup(QString::number(index));
}

void ZSettings::endArray()
{
    if (_array_element)
        endGroup();
    endGroup();
    _array_element = false;
}

YAML::Node ZSettings::value(const QString& key) const
{
    try {
        const YAML::Node node = child(key);
        if (node.IsDefined())
            return YAML::Clone(node);
    } catch (const YAML::Exception& error) {
        logYamlError("value", key, error);
    }
    return YAML::Node();
}

YAML::NodeType::value ZSettings::typeOf(const QString& key) const
{
    try {
        const YAML::Node node = child(key);
        if (node.IsDefined())
            return node.Type();
    } catch (const YAML::Exception& error) {
        logYamlError("typeOf", key, error);
    }
    return YAML::NodeType::Undefined;
}

QString ZSettings::value(const QString& key, const char* fallback) const
{
    return value<QString>(key, QString::fromUtf8(fallback));
}

bool ZSettings::contains(const QString& key) const
{
    try {
        return child(key).IsDefined();
    } catch (const YAML::Exception& error) {
        logYamlError("contains", key, error);
    }
    return false;
}

bool ZSettings::isEmpty() const
{
    try {
        return _current.size() == 0;
    } catch (const YAML::Exception& error) {
        logYamlError("isEmpty", QString(), error);
    }
    return true;
}

bool ZSettings::remove(const QString& key)
{
    try {
        if (!contains(key))
            return false;
        ensureOwnTree();
        return _current.remove(key.toStdString());
    } catch (const YAML::Exception& error) {
        logYamlError("remove", key, error);
    }
    return false;
}

void ZSettings::setValue(const QString& key, const char* text)
{
    setScalar(key, std::string(text ? text : ""));
}

void ZSettings::setValue(const QString& key, const QString& text)
{
    setScalar(key, text.toStdString());
}

void ZSettings::setValue(const QString& key, double number)
{
    // Written in the YAML spelling of the special values, so they read back.
    if (std::isnan(number))
        setScalar(key, ".nan");
    else if (std::isinf(number))
        setScalar(key, number < 0 ? "-.inf" : ".inf");
    else
        setScalar(key, QByteArray::number(number, 'g', 17).toStdString());
}

void ZSettings::setValue(const QString& key, bool flag)
{
    setScalar(key, flag ? "true" : "false");
}

void ZSettings::setValue(const QString& key, float number)
{
    setScalar(key, YAML::convert<float>::encode(number).Scalar());
}

void ZSettings::cloneInto(ZSettings& other) const
{
    if (&other == this)
        return;
    try {
        const YAML::Node copy = materialized(YAML::Clone(_current));
        if (other._groups.size() <= 1) {
            const bool array_element = other._array_element;
            other.setRoot(copy);
            other._array_element = array_element;
        } else {
            other.ensureOwnTree();
            other._current = copy;
            other._groups.back().reset(other._current);
        }
    } catch (const YAML::Exception& error) {
        logYamlError("cloneInto", QString(), error);
    }
}

void ZSettings::shareInto(ZSettings& other) const
{
    if (&other == this)
        return;
    if (_groups.size() > 1 || other._groups.size() > 1) {
        cloneInto(other);
        return;
    }
    const bool array_element = other._array_element;
    other.setRoot(_groups.front());
    other._tree_users = _tree_users;
    other._array_element = array_element;
}

bool ZSettings::sharesCurrentNodeWith(const ZSettings& other) const
{
    return _current.is(other._current);
}

YAML::Node ZSettings::snapshot() const
{
    try {
        return materialized(YAML::Clone(_current));
    } catch (const YAML::Exception& error) {
        logYamlError("snapshot", QString(), error);
    }
    return YAML::Node();
}

quint64 ZSettings::parseCount()
{
    return parses.load();
}

bool ZSettings::loadFromRaw(const std::string& text)
{
    YAML::Node root;
    QString problem;
    if (!parse(text, root, problem)) {
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_settings_parsing_raw_failed").arg(problem);
        return false;
    }
    const bool array_element = _array_element;
    setRoot(root);
    _array_element = array_element;
    _file_name.clear();
    return true;
}

bool ZSettings::isInWrittenForm() const
{
    if (_read_digest.isEmpty())
        return false;
    try {
        YAML::Emitter emitter;
        emitter << _groups.front();
        return emitter.good() && textDigest(emitter.c_str(), emitter.size()) == _read_digest;
    } catch (const YAML::Exception& error) {
        logYamlError("isInWrittenForm", QString(), error);
    }
    return false;
}

bool ZSettings::flush()
{
    if (_file_name.isEmpty())
        return true;
    qDebug().noquote() << tag() << ">> flushing settings at path:" << _file_name;
    endAllGroups();

    YAML::Emitter emitter;
    emitter << _groups.front();
    QString error;
    bool written = false;
    if (!emitter.good()) {
        error = QString::fromStdString(emitter.GetLastError());
    } else if (!readsBackTheSame(emitter, _groups.front(), error)) {
        // A file that does not load back would be set aside, with all it
        // holds, on the next start.
        error = QStringLiteral("the text to write does not read back the same (%1)").arg(error);
    } else {
        // The file is replaced only once every byte is on disk, so a failed
        // write leaves the previous content in place.
        written = UtilityModules::SafeWrite::writeWhole(
            _file_name, QByteArray::fromRawData(emitter.c_str(), static_cast<int>(emitter.size())), error);
    }
    if (written)
        return true;

    if (error.isEmpty())
        error = QStringLiteral("unknown error");
    qWarning().noquote() << tag() << QStringLiteral(">> failed to write settings file: %1 (%2)").arg(_file_name, error);
    qCritical().noquote() << tag()
                          << QStringLiteral(">> ") + qtTrId("ql_err_settings_failed_flush").arg(_file_name);
    return false;
}

void ZSettings::setRoot(const YAML::Node& root)
{
    _groups.clear();
    _group_names.clear();
    _groups.push_back(materialized(root));
    _current.reset(_groups.back());
    _tree_users = std::make_shared<const bool>(true);
    _loose_groups = false;
    _read_digest.clear();
}

void ZSettings::ensureOwnTree()
{
    _read_digest.clear();
    const bool shared = _tree_users.use_count() > 1;
    if (!shared && !_loose_groups)
        return;
    // The groups are entered again by name, in the copy or, once the tree
    // is this document's alone, in the tree itself: a group of a node of
    // its own would keep the write out of the document.
    const QStringList names = _group_names;
    const bool array_element = _array_element;
    setRoot(shared ? YAML::Clone(_groups.front()) : _groups.front());
    for (const QString& name : names)
        pushGroup(_current[name.toStdString()], name);
    _array_element = array_element;
}

void ZSettings::pushGroup(const YAML::Node& node, const QString& name)
{
    _groups.push_back(node);
    _group_names.append(name);
    _current.reset(_groups.back());
}

void ZSettings::popGroup()
{
    _groups.pop_back();
    if (!_group_names.isEmpty())
        _group_names.removeLast();
    if (_groups.size() == 1)
        _loose_groups = false;
    // reset, never assign: assigning a handle rewrites the node it points to.
    _current.reset(_groups.back());
}

YAML::Node ZSettings::child(const QString& key) const
{
    // The const lookup, so a missing key is not inserted as a side effect.
    const YAML::Node& node = _current;
    return node[key.toStdString()];
}

void ZSettings::setScalar(const QString& key, const std::string& text)
{
    try {
        ensureOwnTree();
        _current[key.toStdString()] = text;
    } catch (const YAML::Exception& error) {
        logYamlError("setValue", key, error);
    }
}

QString ZSettings::keyPath(const QString& key) const
{
    QStringList parts = _group_names;
    if (!key.isEmpty())
        parts.append(key);
    return QStringLiteral("'%1'").arg(parts.join(QLatin1Char('/')));
}

void ZSettings::logYamlError(const char* operation, const QString& key, const std::exception& error) const
{
    qWarning().noquote() << tag()
                         << QStringLiteral(">> %1 failed for key %2: %3")
                                .arg(QLatin1String(operation), keyPath(key), QString::fromStdString(error.what()));
}

void ZSettings::logUnconvertible(const QString& key, const YAML::Node& node, const char* expected) const
{
    qWarning().noquote() << tag()
                         << QStringLiteral(">> key %1 holds %2, not %3; the default is used")
                                .arg(keyPath(key), describeNode(node), QLatin1String(expected));
}

void ZSettings::readFile(const QString& file_path, BrokenFile broken)
{
    if (file_path.isEmpty())
        return;
    const QFileInfo info(file_path);
    if (!info.exists()) {
        _file_name = file_path;
        return;
    }
    QString problem;
    QByteArray data;
    if (!info.isFile()) {
        problem = QStringLiteral("not a regular file");
    } else if (info.size() > kMaxFileSize) {
        refuseBroken(file_path,
                     QStringLiteral("the file is too large (%1 bytes, at most %2 expected)")
                         .arg(info.size())
                         .arg(kMaxFileSize),
                     broken);
        return;
    } else {
        QFile file(file_path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            problem = file.errorString();
    }
    if (!problem.isEmpty()) {
        // Never replace what could not be read: stay unbound.
        if (broken == BrokenFile::Quiet)
            return;
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ")
                                     + qtTrId("ql_err_settings_parsing_failed").arg(problem, file_path);
        qWarning().noquote() << tag()
                             << QStringLiteral(">> settings file cannot be read; changes will not be saved to it: %1")
                                    .arg(file_path);
        return;
    }

    YAML::Node root;
    if (!parse(data.toStdString(), root, problem)) {
        refuseBroken(file_path, problem, broken);
        return;
    }
    if (root.IsNull())
        qInfo().noquote() << tag()
                          << QStringLiteral(">> settings file holds no document; starting with empty settings: %1")
                                 .arg(file_path);
    setRoot(root);
    _file_name = file_path;
    _read_digest = textDigest(data.constData(), static_cast<size_t>(data.size()));
}

void ZSettings::refuseBroken(const QString& file_path, const QString& problem, BrokenFile broken)
{
    if (broken == BrokenFile::Quiet)
        return;
    qCritical().noquote() << tag()
                          << QStringLiteral(">> ") + qtTrId("ql_err_settings_parsing_failed").arg(problem, file_path);
    if (broken == BrokenFile::SetAside) {
        setAsideBroken(file_path);
        return;
    }
    // Someone else's file: neither moved nor ever written from here.
    qWarning().noquote() << tag()
                         << QStringLiteral(">> broken settings file left as it is; nothing is read from it: %1")
                                .arg(file_path);
}

void ZSettings::setAsideBroken(const QString& file_path)
{
    const QString stem =
        file_path + QStringLiteral(".broken-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString kept = stem;
    for (int n = 2; QFileInfo::exists(kept) && n < 100; ++n)
        kept = QStringLiteral("%1-%2").arg(stem, QString::number(n));

    if (!QFile::rename(file_path, kept)) {
        // The broken file stays where it is and is never overwritten.
        qWarning().noquote()
            << tag()
            << QStringLiteral(">> broken settings file cannot be moved aside; changes will not be saved to it: %1")
                   .arg(file_path);
        return;
    }
    qWarning().noquote() << tag()
                         << QStringLiteral(">> broken settings file kept as: %1; starting with empty settings").arg(kept);
    _file_name = file_path;
}

bool ZSettings::readsBackTheSame(const YAML::Emitter& emitter, const YAML::Node& root, QString& problem)
{
    YAML::Node read;
    if (!parse(std::string(emitter.c_str(), emitter.size()), read, problem))
        return false;
    try {
        // Every node takes at least one character of the text, unless
        // aliases repeat it.
        SameTree same(static_cast<qint64>(emitter.size()) + 64);
        if (same(root, read))
            return true;
        problem = QStringLiteral("it reads as another document");
    } catch (const YAML::Exception& error) {
        problem = QString::fromStdString(error.what());
    }
    return false;
}

bool ZSettings::parse(const std::string& text, YAML::Node& root, QString& problem)
{
    ++parses;
    try {
        const YAML::Node parsed = YAML::Load(text);
        if (!parsed.IsNull() && !parsed.IsMap()) {
            problem = QStringLiteral("the document holds %1 instead of a map").arg(describeNode(parsed));
            return false;
        }
        root = materialized(parsed);
        return true;
    } catch (const YAML::Exception& error) {
        problem = QString::fromStdString(error.what());
    } catch (const std::exception& error) {
        problem = QString::fromStdString(error.what());
    }
    return false;
}

} // namespace ZCore
