#include "ZAssert.h"

#include <QDebug>
#include <QString>
#include <cstring>

namespace ZCore {

const char* softAssertSourceName(const char* file)
{
#ifdef TESSALY_SOURCE_DIR
    const char* root = TESSALY_SOURCE_DIR;
    const size_t root_len = std::strlen(root);
    if (std::strncmp(file, root, root_len) == 0)
        return file + root_len;
#endif
    // A compiler cache may hand the compiler paths relative to a build
    // folder inside the source tree ("../core/common/ZMath.cpp").
    while (std::strncmp(file, "../", 3) == 0 || std::strncmp(file, "./", 2) == 0)
        file += file[1] == '.' ? 3 : 2;
    return file;
}

void softAssertFailed(const char* file, int line, const char* expression)
{
    QString source = QString::fromUtf8(softAssertSourceName(file));
    const int dot = source.lastIndexOf('.');
    if (dot > source.lastIndexOf('/'))
        source.truncate(dot);
    qWarning().noquote() << "Z_ASSERT" << QStringLiteral("%1 @ %2\nfailed expression: %3")
                                              .arg(source, QString::number(line), QString::fromUtf8(expression));
}

} // namespace ZCore
