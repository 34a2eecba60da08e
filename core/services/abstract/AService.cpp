/*
 * Runs the two-step load and its mirrored unload around virtual steps that do nothing or report
 * success by default, so a service overrides what it needs. One observer shared by all services
 * hears of each step before it runs.
 */
#include "AService.h"

#include <QDebug>

namespace ZCore {
namespace Abstract {

namespace {

AService::StepObserver& stepObserver()
{
    static AService::StepObserver observer;
    return observer;
}

} // namespace

AService::~AService() {}

QString AService::tag() const
{
    static const QString the_tag = QStringLiteral("AService");
    return the_tag;
}

bool AService::load()
{
    // A repeated load reports success without running the steps again, so nothing is acquired or
    // connected twice.
    if (_is_loaded) {
        qWarning().noquote() << tag()
                             << ">> trying to load connections, but connections had been already loaded";
        return true;
    }
    notifyStep(EStep::LoadResources);
    loadResources();
    notifyStep(EStep::LoadConnections);
    if (!loadConnections()) {
        // What loadResources() acquired stays: unload() releases it.
        qWarning().noquote() << tag() << ">> failed to load connections";
        return false;
    }
    _is_loaded = true;
    return true;
}

bool AService::unload()
{
    notifyStep(EStep::UnloadConnections);
    // Resources go only after the connections are gone; on failure the service still counts as
    // loaded, and unload() can be tried again.
    if (!unloadConnections()) {
        qWarning().noquote() << tag() << ">> failed to unload connections";
        return false;
    }
    _is_loaded = false;
    notifyStep(EStep::UnloadResources);
    unloadResources();
    return true;
}

void AService::linkServices() {}

bool AService::loadConnections()
{
    return true;
}

bool AService::unloadConnections()
{
    return true;
}

void AService::loadResources() {}

void AService::unloadResources() {}

void AService::setStepObserver(StepObserver observer)
{
    stepObserver() = std::move(observer);
}

void AService::notifyStep(EStep step) const
{
    const StepObserver& observer = stepObserver();
    // Calling an empty std::function would throw.
    if (observer)
        observer(*this, step);
}

} // namespace Abstract
} // namespace ZCore
