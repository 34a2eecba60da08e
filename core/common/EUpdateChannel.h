#pragma once

namespace ZApp {
namespace Updater {

// Update channels; the printed name is the channel's node in the update manifest.
enum class EUpdateChannel : int {
    DEV = 0,
    RELEASE = 1,
};

} // namespace Updater
} // namespace ZApp
