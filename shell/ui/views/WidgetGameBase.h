#pragma once
// The base of every view of the shell and of the game modules. When its scene object is created
// and first active (during the template's instantiation for a template stored active, at the
// first activation for an object kept inactive) the view is filled from DependencyScope::Game,
// which falls back to Application: its own task and subscribe aggregators (bound transient, so
// each view gets a new pair) and whatever a derived view adds in InjectMembers. Then CustomCreate
// runs. Closing the view (CustomTerminate) kills the tweens tagged with it, cancels its tasks and
// clears its subscriptions.
#include <memory>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/ui/WidgetBase.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"

namespace App::Runtime::Ui {

class WidgetGameBase : public Core::Runtime::Ui::WidgetBase {
public:
    using TaskAggregatorType = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
    using SubscribeAggregatorType = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;

    // The view's own aggregators; null only when the injection at creation failed (that failure
    // went to the engine log) or before the view's object was first active.
    TaskAggregatorType* GetTaskAggregator() const { return _taskAggregator.get(); }
    SubscribeAggregatorType* GetSubscribeAggregator() const { return _subscribeAggregator.get(); }

    // Ends the view's tweens, tasks and subscriptions. A derived view that overrides it calls it.
    void CustomTerminate() override;
    // The view's own set-up when its scene object is created, after the injection.
    virtual void CustomCreate() {}

    // The container's entry point (Injector::Inject / InjectAs); forwards to InjectMembers.
    void Inject(Engine::Di::Injector& injector) { InjectMembers(injector); }

    // The engine's creation hook: injection from the Game scope, then CustomCreate.
    void OnCreate() final;

protected:
    // Resolves the view's injected members. A derived view that marks collaborators for
    // injection overrides it and calls the base first.
    virtual void InjectMembers(Engine::Di::Injector& injector);

private:
    // The tween engine's kill by id or target for this view, without completing.
    void KillTweens();
    // The requesting type for the logger and messages: the most derived view class.
    Engine::TypeKey RequesterKey() const;

    std::shared_ptr<TaskAggregatorType> _taskAggregator;
    std::shared_ptr<SubscribeAggregatorType> _subscribeAggregator;
};

} // namespace App::Runtime::Ui

GAMEHOST_TYPE_NAME(App::Runtime::Ui::WidgetGameBase, "App.Runtime.Ui.WidgetGameBase", "App");
