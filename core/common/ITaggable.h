#pragma once

#include <QString>

namespace ZCore {

// The short name of a component: first word of its log lines and its name
// on the start-up splash.
class ITaggable {
public:
    virtual ~ITaggable() {}
    virtual QString tag() const = 0;
};

} // namespace ZCore
