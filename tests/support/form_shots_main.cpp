// Screenshots of the main window form for looking at by eye: the window at
// its initial size with each page of the navigation stack shown in turn.
//   form_shots <folder> [en|ru]
// Run it under QT_SCALE_FACTOR=2 for the high-density look.

#include "ui_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMainWindow>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: form_shots <folder> [en|ru]\n");
        return 2;
    }
    const QString folder = arguments.at(1);
    const QString language = arguments.value(2, QStringLiteral("en"));
    if (!QDir().mkpath(folder))
        return 1;

    QTranslator translator;
    if (!translator.load(QStringLiteral(":/translation/quenlin_%1.qm").arg(language)))
        return 1;
    QCoreApplication::installTranslator(&translator);
    QFile style(QStringLiteral(":/styles/default.qss"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));

    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    // The chart views stand in the chart area at run time; a plain panel
    // takes their room here.
    auto* charts = new QFrame(ui.widget);
    charts->setFrameShape(QFrame::Box);
    charts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui.chart_cluster->addWidget(charts, 0, 0);
    window.show();
    for (int i = 0; i < ui.nav_bar_menu->count(); ++i) {
        ui.nav_bar_menu->setCurrentIndex(i);
        QApplication::processEvents();
        const QString name = QStringLiteral("%1/%2_%3_%4.png")
                                 .arg(folder, language, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                                      ui.nav_bar_menu->widget(i)->objectName());
        if (!window.grab().save(name))
            return 1;
    }
    return 0;
}
