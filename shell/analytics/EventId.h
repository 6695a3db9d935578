#pragma once
// The name of an analytics event; each module declares its events as constants of this type.
#include <string>
#include <utility>

#include "engine/base/TypeName.h"

namespace App::Runtime::Analytics {

struct EventId {
    explicit EventId(std::string id) : Id(std::move(id)) {}
    std::string Id;
    bool operator==(const EventId&) const = default;
};

} // namespace App::Runtime::Analytics

GAMEHOST_TYPE_NAME(App::Runtime::Analytics::EventId, "App.Runtime.Analytics.EventId", "App");
