/*
 * Turns the command line into a TLaunchOptions record and writes both to the log. One table of
 * switch definitions feeds Qt's parser, and the names that define the switches also read the flags
 * back, so both sides agree on the spelling. Parsing and logging are separate calls because
 * AppInitializer parses right after creating the application, before the logger is initialised,
 * and logs afterwards.
 */
#include "LaunchOptionsParser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <QVariant>

namespace ZApp {

namespace {

const QString kTag = QStringLiteral("AppInitializer");

} // namespace

const QList<QCommandLineOption>& LaunchOptionsParser::launchOptions()
{
    // A new switch needs an entry here, an isSet() read in parse() and a row in log(); without the
    // entry the parser rejects it as unknown.
    static const QList<QCommandLineOption> options = {
        {TLaunchOptions::FORCE_HTTP,
         QStringLiteral("Forces app to use HTTP instead of HTTPS during communications with server.")},
        {TLaunchOptions::IGNORE_SINGLE_INSTANCE,
         QStringLiteral("Ignores single instance restriction (lock file is ignored), disables local server used "
                        "for communication between instances.")},
        {TLaunchOptions::FORCE_FIRMWARE_UPDATE,
         QStringLiteral("Ignores firmware version check of any connected device against an actual one from server.")},
        {TLaunchOptions::USE_DEV_UPDATES, QStringLiteral("Sets app updater's channel to dev (pre-releases)")},
    };
    return options;
}

std::unique_ptr<TLaunchOptions> LaunchOptionsParser::parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(launchOptions());
    parser.process(app);

    // None of the switches takes a value, so isSet() is the whole answer and an absent switch
    // gives false.
    auto options = std::make_unique<TLaunchOptions>();
    options->force_http = parser.isSet(TLaunchOptions::FORCE_HTTP);
    options->ignore_single_instance = parser.isSet(TLaunchOptions::IGNORE_SINGLE_INSTANCE);
    options->force_firmware_update = parser.isSet(TLaunchOptions::FORCE_FIRMWARE_UPDATE);
    options->use_dev_updates = parser.isSet(TLaunchOptions::USE_DEV_UPDATES);
    return options;
}

void LaunchOptionsParser::log(const TLaunchOptions& options)
{
    qWarning().noquote() << kTag << ">> parsed launch parameters: [ " + QCoreApplication::arguments().join(' ') + " ]";
    const std::pair<QLatin1String, bool> flags[] = {
        {TLaunchOptions::FORCE_HTTP, options.force_http},
        {TLaunchOptions::IGNORE_SINGLE_INSTANCE, options.ignore_single_instance},
        {TLaunchOptions::FORCE_FIRMWARE_UPDATE, options.force_firmware_update},
        {TLaunchOptions::USE_DEV_UPDATES, options.use_dev_updates},
    };
    QStringList lines;
    // QVariant turns a bool into the word true or false, not 1 or 0.
    for (const auto& flag : flags)
        lines << QString(flag.first) + ": " + QVariant(flag.second).toString();
    qInfo().noquote() << kTag << ">> launch options configuration:\n" + lines.join('\n');
}

} // namespace ZApp
