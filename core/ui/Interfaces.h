#pragma once
// The view system's two interfaces: where view templates come from, and who handles "back".
#include <memory>
#include <string>

#include "engine/scene/ObjectTemplate.h"

namespace Core::Runtime::Ui::Interfaces {

class IUiResourcesLoader {
public:
    virtual ~IUiResourcesLoader() = default;
    // The view template preloaded under the name, or none.
    virtual std::shared_ptr<const Engine::ObjectTemplate> GetResource(const std::string& resourceName) = 0;
};

class IBackPressedProcessor {
public:
    virtual ~IBackPressedProcessor() = default;
    // True when the view consumed the "back" request.
    virtual bool NotifyBackPressed() = 0;
};

} // namespace Core::Runtime::Ui::Interfaces
