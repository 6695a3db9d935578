/*
 * Turns templates into view objects, places them under a pivot and closes them in step with the
 * layer history. Closing an element disposes of its subtree's objects, runs the view's Terminate
 * and then drops the history entry; closing a layer empties its history once, after the last
 * element.
 */
#include "core/ui/UiManager.h"

#include "engine/ui/RectTransform.h"

namespace Core::Runtime::Ui {

using Exceptions::UiSystemException;

UiManager::UiManager(std::shared_ptr<Interfaces::IUiResourcesLoader> resourcesLoader, LayersHistory& history)
    : _resourcesLoader(std::move(resourcesLoader)), _history(history) {}

// Ends the views but leaves their objects and history entries in place.
void UiManager::Terminate() {
    for (auto* view : _history.GetAllViews()) {
        if (view) view->Terminate();
    }
}

Engine::SceneObject* UiManager::InstantiateTemplate(const std::string& resourceName, const std::string& requestedType) {
    if (resourceName.empty()) throw UiSystemException("Requested widget can not be null or empty");
    auto resource = _resourcesLoader->GetResource(resourceName);
    if (!resource) {
        throw UiSystemException("Could not return resource name: " + resourceName + ". RequestedType: " + requestedType);
    }
    return resource->Instantiate();
}

void UiManager::PlaceUnder(Engine::SceneObject& object, Engine::Transform& pivot) {
    auto& transform = object.GetTransform();
    transform.SetParent(&pivot, false);
    transform.SetLocalPosition({0.0f, 0.0f, 0.0f});
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* rect = dynamic_cast<Engine::Ui::RectTransform*>(&transform)) rect->SetAnchoredPosition({0.0f, 0.0f});
}

// The child is marked as not dynamically created, so DisposeView later leaves its object alone.
void UiManager::AddInnerView(WidgetBase* parent, WidgetBase* child) {
    Engine::Deref(child).Initialize(parent, std::nullopt, false, this);
}

// The recursion comes before the flag check, so created views nested inside a view that was not
// created here are destroyed too.
void UiManager::DisposeView(WidgetBase& view) {
    for (auto* inner : view.InnerViews()) DisposeView(*inner);
    if (view.IsDynamiclyCreated()) Engine::Destroy(&view.GetSceneObject());
}

void UiManager::CloseElement(const HistoryElementPtr& element, bool withRemoval) {
    WidgetBase* view = element->View();
    std::exception_ptr failure;
    if (view) {
        // Has to precede Terminate, which clears the inner-view list that DisposeView walks. The
        // objects last until the end of the frame, so the view can still run its clean-up.
        DisposeView(*view);
        // A failing clean-up must not leave a closed view in the history: finish the close,
        // then report the failure.
        try {
            view->Terminate();
        } catch (...) {
            failure = std::current_exception();
        }
        // Fetched again because the clean-up may have destroyed the view.
        if (auto* live = element->View()) live->GetSceneObject().SetActive(true);
    }
    if (withRemoval) _history.RemoveHistory(element);
    if (failure) std::rethrow_exception(failure);
}

// A view whose object is already gone can still be closed; then only its history entry is removed.
void UiManager::CloseView(WidgetBase* view) {
    auto element = _history.GetHistoryElement(view);
    if (!element) throw UiSystemException("Can't close a view that is not in the history");
    CloseElement(element, true);
}

void UiManager::CloseTopInLayer(const std::string& layer) {
    auto& history = _history.GetLayerHistory(layer);
    if (history.empty()) throw UiSystemException("Can't close a view that is not in the history");
    CloseElement(history.back(), true);
}

std::vector<WidgetBase*> UiManager::CloseAllInLayer(const std::string& layer, bool notifyHistoryListeners) {
    auto& history = _history.GetLayerHistory(layer);
    std::vector<HistoryElementPtr> elements(history.rbegin(), history.rend());
    std::vector<WidgetBase*> closed;
    // Every view is closed and the layer's history emptied before a failing clean-up is raised.
    std::exception_ptr failure;
    for (const auto& element : elements) {
        // Null for a view whose object was already destroyed, so the returned list can hold nulls.
        closed.push_back(element->View());
        try {
            CloseElement(element, false);
        } catch (...) {
            // Only the first failure is kept and raised; later ones are dropped.
            if (!failure) failure = std::current_exception();
        }
    }
    _history.RemoveHistoryLayer(layer, notifyHistoryListeners);
    if (failure) std::rethrow_exception(failure);
    return closed;
}

} // namespace Core::Runtime::Ui
