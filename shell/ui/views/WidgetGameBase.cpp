#include "shell/ui/views/WidgetGameBase.h"

#include <string>
#include <typeindex>
#include <unordered_map>

#include "core/lifecycle/DependencyScope.h"
#include "engine/tween/TweenManager.h"

namespace App::Runtime::Ui {

using App::Runtime::DependencyInjection::DependencyScope;

void WidgetGameBase::OnCreate() {
    DependencyScope::Game().InjectAs(*this, RequesterKey());
    CustomCreate();
}

void WidgetGameBase::InjectMembers(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregatorType>();
    _taskAggregator = injector.Resolve<TaskAggregatorType>();
}

void WidgetGameBase::CustomTerminate() {
    WidgetBase::CustomTerminate();
    KillTweens();
    if (_taskAggregator) _taskAggregator->Cancel();
    if (_subscribeAggregator) _subscribeAggregator->ClearSubscriptions();
}

void WidgetGameBase::KillTweens() {
    // Sequences built for a view carry it as id (through its Object base), tweens made on it as target.
    Engine::Tweening::Kill(static_cast<const Engine::Object*>(this), false);
}

Engine::TypeKey WidgetGameBase::RequesterKey() const {
    // The dotted names live here for the process, so the key's views into them stay valid.
    static std::unordered_map<std::type_index, std::string> names;
    std::type_index type(typeid(*this));
    auto found = names.find(type);
    if (found == names.end()) found = names.emplace(type, Engine::DemangledName(typeid(*this))).first;
    return Engine::TypeKey{type, Engine::TypeIdentity{found->second, Engine::ShortNameOf(found->second), ""}};
}

} // namespace App::Runtime::Ui
