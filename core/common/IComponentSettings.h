#pragma once

namespace ZCore {

class ZSettings;

// A part of a larger component: it reads and writes inside the group that
// its owner has entered in the owner's open document.
class IComponentSettings {
public:
    virtual ~IComponentSettings() {}
    virtual void generateDefaultSettings(ZSettings&) {}
    virtual void saveSettings(ZSettings&) {}
    virtual void restoreSettings(ZSettings&) {}
};

} // namespace ZCore
