#pragma once
// What is on screen: per UI layer, the views opened in it, oldest first, each with the options
// it was shown with. The view manager edits it; the canvas renderer and the back button read it.
#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ui/ShowDialogOptions.h"
#include "engine/base/Signal.h"
#include "engine/scene/Ref.h"

namespace Core::Runtime::Ui {

class WidgetBase;

class HistoryElement {
public:
    HistoryElement(WidgetBase* view, ShowDialogOptions showOptions);
    // The view, or none once its object was destroyed.
    WidgetBase* View() const { return _view.Get(); }
    // The view's address even after destruction, for identity only.
    const WidgetBase* ViewIdentity() const { return _view.Raw(); }
    const ShowDialogOptions& ShowOptions() const { return _showOptions; }

private:
    Engine::Ref<WidgetBase> _view;
    ShowDialogOptions _showOptions;
};

using HistoryElementPtr = std::shared_ptr<HistoryElement>;
using LayerHistory = std::list<HistoryElementPtr>;

enum class Direction : int { FromTop = 0, FromBottom = 1 };

class LayersHistory {
public:
    // The UI layers in their fixed bottom-to-top order; top-down walks follow it whatever order
    // the layers are first asked for in. Layers not named here follow in order of first use.
    explicit LayersHistory(const std::vector<std::string>& layersBottomToTop = {});

    Engine::Signal<const HistoryElementPtr&>& OnAddHistory() { return _onAddHistory; }
    Engine::Signal<>& OnRemoveHistory() { return _onRemoveHistory; }

    void AddHistory(const HistoryElementPtr& element);
    void RemoveHistory(const HistoryElementPtr& element);
    void RemoveHistoryLayer(const std::string& layer, bool notifyHistoryListeners);
    LayerHistory& GetLayerHistory(const std::string& layer);
    HistoryElementPtr GetHistoryElement(const WidgetBase* view) const;

    // The newest view of the topmost non-empty layer.
    WidgetBase* GetTopView() const;
    WidgetBase* GetTopView(const std::string& layer);
    std::vector<WidgetBase*> GetAllViews() const;
    std::vector<WidgetBase*> GetAllViews(const std::string& layer);
    template <class T>
    std::vector<T*> GetAllViews(const std::string& layer, Direction direction);
    // The layer's elements in the direction's order, up to but not including the first whose view
    // is exactly T; nothing when no view of the layer is exactly T.
    template <class T>
    std::vector<HistoryElementPtr> GetAllViewsBefore(const std::string& layer, Direction direction);
    // The oldest view of the layer that is exactly T.
    template <class T>
    T* GetView(const std::string& layer);

    // Layer names, the fixed ones first, then the others in order of first use.
    std::vector<std::string> LayerNames() const;

private:
    LayerHistory* FindLayer(const std::string& layer) const;
    static bool IsExactly(const WidgetBase* view, const std::type_info& type);
    std::vector<HistoryElementPtr> ViewsBefore(const std::string& layer, Direction direction, const std::type_info& type);

    std::vector<std::pair<std::string, std::unique_ptr<LayerHistory>>> _historyLayersMap;
    Engine::Signal<const HistoryElementPtr&> _onAddHistory;
    Engine::Signal<> _onRemoveHistory;
};

template <class T>
std::vector<T*> LayersHistory::GetAllViews(const std::string& layer, Direction direction) {
    std::vector<T*> views;
    for (const auto& element : GetLayerHistory(layer)) {
        if (IsExactly(element->View(), typeid(T))) views.push_back(dynamic_cast<T*>(element->View()));
    }
    if (direction == Direction::FromTop) std::reverse(views.begin(), views.end());
    return views;
}

template <class T>
std::vector<HistoryElementPtr> LayersHistory::GetAllViewsBefore(const std::string& layer, Direction direction) {
    return ViewsBefore(layer, direction, typeid(T));
}

template <class T>
T* LayersHistory::GetView(const std::string& layer) {
    for (const auto& element : GetLayerHistory(layer)) {
        if (IsExactly(element->View(), typeid(T))) return dynamic_cast<T*>(element->View());
    }
    return nullptr;
}

} // namespace Core::Runtime::Ui
