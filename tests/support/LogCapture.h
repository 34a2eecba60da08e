#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace TestSupport {

// Records every Qt message while it lives (and passes it on to the handler
// that was installed before). Debug messages are recorded too, whatever the
// logging filter says, as long as the category is enabled.
class LogCapture {
public:
    struct Entry {
        QtMsgType type;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Entry> entries() const;
    QStringList texts() const;
    QStringList texts(QtMsgType type) const;
    // True when some message of the type contains the fragment.
    bool contains(const QString& fragment) const;
    bool contains(QtMsgType type, const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    mutable QMutex _mutex;
    QList<Entry> _entries;
    QtMessageHandler _previous = nullptr;
    LogCapture* _outer = nullptr;
};

} // namespace TestSupport
