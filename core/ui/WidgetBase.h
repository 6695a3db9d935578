#pragma once
// The base of every view: a component on the root object of a view template. Top-level views
// live in a layer; inner views belong to a parent view and end with it.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Core::Runtime::Ui {

class UiManager;

class WidgetBase : public Engine::Component {
public:
    // The layer text of an inner view created by the manager.
    static constexpr const char* InnerViewLayer = "not used in widgets";

    UiManager* GetUiManager() const { return _uiManager; }
    std::vector<WidgetBase*> InnerViews() const;
    bool IsInitialized() const { return _isInitialized; }
    const std::optional<std::string>& Layer() const { return _layer; }
    WidgetBase* Parent() const { return _parent.Get(); }
    bool IsDynamiclyCreated() const { return _isDynamiclyCreated; }

    // Called when the view becomes the top view again after another top-level view was removed.
    virtual void OnFocus() {}
    // The view's own clean-up, first step of Terminate.
    virtual void CustomTerminate() {}

    void Initialize(WidgetBase* parent, std::optional<std::string> layer, bool isDynamicCreated, UiManager* manager);
    void AddInnerView(WidgetBase* view);
    void Terminate();
    void RemoveInnerView(WidgetBase* view);
    void RemoveInnerViews(const std::vector<WidgetBase*>& views);

    // The class name without namespace, as messages print it.
    std::string ViewTypeName() const;
    // "name (Full.Type.Name)", the text form messages use for a view object.
    std::string ToString() const;

private:
    UiManager* _uiManager = nullptr;
    std::vector<Engine::Ref<WidgetBase>> _innerViews;
    bool _isInitialized = false;
    std::optional<std::string> _layer;
    Engine::Ref<WidgetBase> _parent;
    bool _isDynamiclyCreated = false;
};

} // namespace Core::Runtime::Ui
