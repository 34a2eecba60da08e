#pragma once

namespace ZCore {

// A component that owns a part of the settings profile; it fetches the
// current document from ZCore::MSettings itself.
class ISettingsRestorable {
public:
    virtual ~ISettingsRestorable() {}
    virtual void generateDefaultSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void restoreSettings() = 0;
};

} // namespace ZCore
