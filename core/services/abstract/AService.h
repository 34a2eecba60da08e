#pragma once

#include "core/common/ITaggable.h"

#include <functional>

namespace ZCore {
namespace Abstract {

// Common part of every device-family service: a two-step load (resources,
// then connections) and its mirror unload, driven by the active preset.
class AService : public ITaggable {
public:
    // The protocol steps, in the order load() and unload() run them.
    enum class EStep { LoadResources, LoadConnections, UnloadConnections, UnloadResources };
    // Called right before each protocol step of any service. Only tests set
    // one, to see the order in which presets drive their services.
    using StepObserver = std::function<void(const AService& service, EStep step)>;

    ~AService() override;

    QString tag() const override;
    virtual bool load();
    virtual bool unload();
    // Fetches sibling services of the same device class; called once, after
    // all presets exist.
    virtual void linkServices();
    virtual bool loadConnections();
    virtual bool unloadConnections();
    virtual void loadResources();
    virtual void unloadResources();

    // Replaces the observer; an empty one switches observation off.
    static void setStepObserver(StepObserver observer);

protected:
    AService() = default;

private:
    void notifyStep(EStep step) const;

    bool _is_loaded = false;
};

} // namespace Abstract
} // namespace ZCore
