#pragma once
// Creates views from templates by resource name, places them (a layer for top-level views, a
// parent for inner views), keeps top-level views in the layer history and closes them. Views are
// created and closed synchronously; drawing follows from the history's events.
#include <memory>
#include <string>
#include <vector>

#include "core/lifecycle/IInitializable.h"
#include "core/ui/Interfaces.h"
#include "core/ui/LayersHistory.h"
#include "core/ui/UiExceptions.h"
#include "core/ui/WidgetBase.h"
#include "engine/base/TypeName.h"
#include "engine/scene/SceneObject.h"

namespace Core::Runtime::Ui {

class UiManager : public Core::Runtime::Initializables::IInitializable {
public:
    UiManager(std::shared_ptr<Interfaces::IUiResourcesLoader> resourcesLoader, LayersHistory& history);

    void Initialize() override {}
    void Terminate() override;

    template <class T>
    T* CreateDialog(const std::string& resourceName, const ShowDialogOptions& options);
    template <class T>
    T* CreateInnerView(WidgetBase* parent, const std::string& resourceName, Engine::Transform& pivot);
    template <class T>
    T* CreateView(const std::string& resourceName, WidgetBase* parent, std::optional<std::string> layer);
    template <class T>
    T* CreateUnmanagedView(const std::string& resourceName);
    void AddInnerView(WidgetBase* parent, WidgetBase* child);

    void CloseView(WidgetBase* view);
    void CloseTopInLayer(const std::string& layer);
    // Closes every view of the layer newest first, then empties the layer in one step.
    std::vector<WidgetBase*> CloseAllInLayer(const std::string& layer, bool notifyHistoryListeners);
    // Closes the views before the oldest view that is exactly T, and returns that view.
    template <class T>
    T* CloseAll(const std::string& layer, Direction direction);
    WidgetBase* GetTopView(const std::string& layer) { return _history.GetTopView(layer); }

    LayersHistory& History() { return _history; }

    // Destroys the objects of the dynamically created views of the subtree (at the end of the
    // frame), inner views first.
    void DisposeView(WidgetBase& view);

private:
    Engine::SceneObject* InstantiateTemplate(const std::string& resourceName, const std::string& requestedType);
    void CloseElement(const HistoryElementPtr& element, bool withRemoval);
    static void PlaceUnder(Engine::SceneObject& object, Engine::Transform& pivot);

    std::shared_ptr<Interfaces::IUiResourcesLoader> _resourcesLoader;
    LayersHistory& _history;
};

template <class T>
T* UiManager::CreateDialog(const std::string& resourceName, const ShowDialogOptions& options) {
    T* view = CreateView<T>(resourceName, nullptr, options.Layer);
    _history.AddHistory(std::make_shared<HistoryElement>(view, options));
    return view;
}

template <class T>
T* UiManager::CreateInnerView(WidgetBase* parent, const std::string& resourceName, Engine::Transform& pivot) {
    T* view = CreateView<T>(resourceName, parent, std::string(WidgetBase::InnerViewLayer));
    PlaceUnder(view->GetSceneObject(), pivot);
    return view;
}

template <class T>
T* UiManager::CreateView(const std::string& resourceName, WidgetBase* parent, std::optional<std::string> layer) {
    T* view = CreateUnmanagedView<T>(resourceName);
    view->Initialize(parent, std::move(layer), true, this);
    return view;
}

template <class T>
T* UiManager::CreateUnmanagedView(const std::string& resourceName) {
    std::string requestedType = Engine::FullTypeName<T>();
    Engine::SceneObject* root = InstantiateTemplate(resourceName, requestedType);
    T* view = root->GetComponent<T>();
    if (!view) {
        Engine::DestroyImmediate(root);
        throw Exceptions::UiSystemException("View template " + resourceName + " has no view of type " + requestedType);
    }
    return view;
}

template <class T>
T* UiManager::CloseAll(const std::string& layer, Direction direction) {
    for (const auto& element : _history.GetAllViewsBefore<T>(layer, direction)) CloseElement(element, true);
    return _history.GetView<T>(layer);
}

} // namespace Core::Runtime::Ui

GAMEHOST_TYPE_NAME(Core::Runtime::Ui::UiManager, "Core.Runtime.Ui.UiManager", "Core");
