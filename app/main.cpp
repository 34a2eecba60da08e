#include <QApplication>
#include <QDebug>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationVersion(QStringLiteral("2.11.10"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));
    qInfo().noquote() << "Tessaly" << QApplication::applicationVersion();
    return 0;
}
