#pragma once

#include "core/common/ITaggable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <yaml-cpp/yaml.h>

namespace YAML {

// Text keys are stored as UTF-8 scalars; anything but a scalar does not
// decode, so a reader's fallback applies.
template <>
struct convert<QString> {
    static Node encode(const QString& text) { return Node(text.toStdString()); }
    static bool decode(const Node& node, QString& text)
    {
        if (!node.IsScalar())
            return false;
        text = QString::fromStdString(node.Scalar());
        return true;
    }
};

} // namespace YAML

namespace ZCore {

// A YAML map tree in memory, bound to one file or to none, with a stack of
// entered groups through which a component addresses its keys. A bound
// document writes itself back to its file when flushed or released.
class ZSettings : public ITaggable {
public:
    // What opening a file that cannot be parsed does with that file.
    enum class BrokenFile {
        SetAside,    // the application's own documents: kept as
                     // "<path>.broken-yyyyMMdd-hhmmss", the document starts
                     // empty and bound to the path
        KeepInPlace, // files the user chose: left as they are, the document
                     // starts empty and unbound
        Quiet,       // as KeepInPlace, but nothing is told: a glance at a
                     // file that its owner reads, and reports on, later
    };

    // An empty, unbound document.
    ZSettings();
    // Reads the file; a missing or empty file gives an empty document bound
    // to the path.
    explicit ZSettings(const QString& file_path, BrokenFile broken = BrokenFile::SetAside);
    ~ZSettings() override;

    ZSettings(const ZSettings&) = delete;
    ZSettings& operator=(const ZSettings&) = delete;

    QString tag() const override;

    void setFileName(const QString& file_name);
    QString fileName() const;
    void unbindFile();

    // A missing group is entered without being added: it joins the
    // document with the first key written into it, so reading adds nothing.
    void beginGroup(const QString& name);
    void endGroup();
    void endAllGroups();

    int beginReadArray(const QString& name);
    void beginWriteArray(const QString& name);
    void setArrayIndex(unsigned int index);
    void endArray();

    // Deep copy of the key's node; a null node when the key is missing.
    YAML::Node value(const QString& key) const;
    // The kind of the key's node without copying it; Undefined when missing.
    YAML::NodeType::value typeOf(const QString& key) const;
    // The key converted to T, or the fallback when it is missing, null or
    // holds something that does not convert (the last case is logged).
    template <typename T>
    T value(const QString& key, const T& fallback) const;
    QString value(const QString& key, const char* fallback) const;

    bool contains(const QString& key) const;
    bool isEmpty() const;
    bool remove(const QString& key);

    void setValue(const QString& key, const char* text);
    void setValue(const QString& key, const QString& text);
    // 17 significant digits, so the value reads back exactly.
    void setValue(const QString& key, double number);
    void setValue(const QString& key, bool flag);
    // The digits that read back as the same float, as the YAML library
    // writes them.
    void setValue(const QString& key, float number);
    template <typename T,
              typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value, int>::type = 0>
    void setValue(const QString& key, T number)
    {
        setScalar(key, std::to_string(number));
    }

    // Replaces the current node of other by a deep copy of this document's
    // current node (the whole document when neither has a group open).
    void cloneInto(ZSettings& other) const;
    // As cloneInto, but when neither has a group open other reads this
    // document's tree without a copy: a restore then costs what it reads,
    // not the size of the profile. Whichever of the two writes first takes
    // a copy of its own then, so neither sees the other's writes.
    void shareInto(ZSettings& other) const;
    // Whether the current groups of the two are one node, read without a
    // copy (as shareInto leaves them until either writes).
    bool sharesCurrentNodeWith(const ZSettings& other) const;
    // Replaces the document by the parsed UTF-8 text and unbinds it; on a
    // parse error the document is left as it was and false is returned.
    bool loadFromRaw(const std::string& text);

    // True when the document is unchanged since it was read from its file
    // and flush would write exactly the text read: it needs no write-back,
    // and it reads back the same (it was read from that text).
    bool isInWrittenForm() const;

    // Writes the whole document to its file (returning to the root first).
    // True when unbound or written; false, logged, when the write failed or
    // the text to write would not read back as this document, in which case
    // the file keeps its previous content.
    bool flush();

    // A deep copy of the current group: what the document holds there now.
    // Every write goes through the methods above, never through a node.
    YAML::Node snapshot() const;

    // YAML texts parsed by any document so far (files, raw texts and the
    // check of a text about to be written): a large profile costs one each.
    static quint64 parseCount();

private:
    void setRoot(const YAML::Node& root);
    // Called before every write: a tree still shared with another document
    // is copied first, and the entered groups are entered again in the tree
    // written, so that a group entered as a node of its own (missing from a
    // shared tree) takes the write into the document.
    void ensureOwnTree();
    void pushGroup(const YAML::Node& node, const QString& name);
    void popGroup();
    YAML::Node child(const QString& key) const;
    void setScalar(const QString& key, const std::string& text);
    QString keyPath(const QString& key) const;
    void logYamlError(const char* operation, const QString& key, const std::exception& error) const;
    void logUnconvertible(const QString& key, const YAML::Node& node, const char* expected) const;
    void readFile(const QString& file_path, BrokenFile broken);
    void refuseBroken(const QString& file_path, const QString& problem, BrokenFile broken);
    void setAsideBroken(const QString& file_path);
    static bool parse(const std::string& text, YAML::Node& root, QString& problem);
    static bool readsBackTheSame(const YAML::Emitter& emitter, const YAML::Node& root, QString& problem);

    template <typename T>
    static constexpr const char* typeName()
    {
        if (std::is_same<T, bool>::value)
            return "a boolean";
        if (std::is_integral<T>::value)
            return std::is_signed<T>::value ? "an integer" : "an unsigned integer";
        if (std::is_floating_point<T>::value)
            return "a number";
        if (std::is_same<T, QString>::value)
            return "a text";
        return "the expected type";
    }

    // The top of the group stack.
    YAML::Node _current;
    std::deque<YAML::Node> _groups;
    QStringList _group_names; // names of the entered groups, for log lines
    bool _array_element = false;
    // An entered group is a node of its own, not (yet) part of the tree.
    bool _loose_groups = false;
    QString _file_name;
    // Digest of the file's text while the tree is unchanged since it was
    // read from it; empty otherwise.
    QByteArray _read_digest;
    // Held by every document sharing this tree (see shareInto).
    std::shared_ptr<const bool> _tree_users;
};

template <typename T>
T ZSettings::value(const QString& key, const T& fallback) const
{
    try {
        const YAML::Node node = child(key);
        if (!node.IsDefined() || node.IsNull())
            return fallback;
        T result{};
        if (YAML::convert<T>::decode(node, result))
            return result;
        logUnconvertible(key, node, typeName<T>());
    } catch (const YAML::Exception& error) {
        logYamlError("value", key, error);
    }
    return fallback;
}

} // namespace ZCore
