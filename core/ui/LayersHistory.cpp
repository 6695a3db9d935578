/*
 * Keeps one list of shown views per UI layer, oldest at the front, and answers which view is on
 * top. The layers sit in a vector whose order is the bottom-to-top order, so top-down lookups walk
 * it backwards. Signals are raised after the lists have changed, so a listener already sees the
 * new state.
 */
#include "core/ui/LayersHistory.h"

#include "core/ui/WidgetBase.h"
#include "engine/base/Exceptions.h"

namespace Core::Runtime::Ui {

HistoryElement::HistoryElement(WidgetBase* view, ShowDialogOptions showOptions)
    : _view(view), _showOptions(std::move(showOptions)) {}

// Asking for a layer creates it, which fixes its place in the order; a name given twice still
// yields one layer.
LayersHistory::LayersHistory(const std::vector<std::string>& layersBottomToTop) {
    for (const auto& layer : layersBottomToTop) GetLayerHistory(layer);
}

LayerHistory* LayersHistory::FindLayer(const std::string& layer) const {
    for (const auto& [name, history] : _historyLayersMap) {
        if (name == layer) return history.get();
    }
    return nullptr;
}

// An unknown name adds an empty layer above the existing ones, even when the caller only queries
// it. The lists are held by pointer, so a returned reference stays valid when the vector grows.
LayerHistory& LayersHistory::GetLayerHistory(const std::string& layer) {
    if (auto* found = FindLayer(layer)) return *found;
    _historyLayersMap.emplace_back(layer, std::make_unique<LayerHistory>());
    return *_historyLayersMap.back().second;
}

std::vector<std::string> LayersHistory::LayerNames() const {
    std::vector<std::string> names;
    for (const auto& entry : _historyLayersMap) names.push_back(entry.first);
    return names;
}

void LayersHistory::AddHistory(const HistoryElementPtr& element) {
    if (!element) throw Engine::ArgumentNullException("element");
    GetLayerHistory(element->ShowOptions().Layer).push_back(element);
    _onAddHistory.Invoke(element);
}

void LayersHistory::RemoveHistory(const HistoryElementPtr& element) {
    if (!element) throw Engine::ArgumentNullException("element");
    auto* layer = FindLayer(element->ShowOptions().Layer);
    if (!layer) throw Engine::KeyNotFoundException("The given key '" + element->ShowOptions().Layer + "' was not present in the dictionary.");
    // UiManager::CloseTopInLayer passes the list's own entry by reference, so element must not be
    // read after this line.
    layer->remove(element);
    _onRemoveHistory.Invoke();
    // The top view is sought across all layers, not just the one that lost an element.
    if (auto* top = GetTopView()) top->OnFocus();
}

void LayersHistory::RemoveHistoryLayer(const std::string& layerName, bool notifyHistoryListeners) {
    auto* layer = FindLayer(layerName);
    if (!layer) throw Engine::KeyNotFoundException("The given key '" + layerName + "' was not present in the dictionary.");
    // Only the list is emptied; the layer keeps its place in the order. No view gets OnFocus on
    // this path.
    layer->clear();
    if (notifyHistoryListeners) _onRemoveHistory.Invoke();
}

HistoryElementPtr LayersHistory::GetHistoryElement(const WidgetBase* view) const {
    if (!view) return nullptr;
    for (const auto& [name, history] : _historyLayersMap) {
        for (const auto& element : *history) {
            // Compares the stored address, so an element is still found after its view's object
            // was destroyed.
            if (element->ViewIdentity() == view) return element;
        }
    }
    return nullptr;
}

// With a lower layer holding a1, a2 and an empty layer above it, the result is a2. If the newest
// view's object was destroyed, the result is null; older views are not tried.
WidgetBase* LayersHistory::GetTopView() const {
    for (auto entry = _historyLayersMap.rbegin(); entry != _historyLayersMap.rend(); ++entry) {
        if (!entry->second->empty()) return entry->second->back()->View();
    }
    return nullptr;
}

WidgetBase* LayersHistory::GetTopView(const std::string& layer) {
    auto& history = GetLayerHistory(layer);
    return history.empty() ? nullptr : history.back()->View();
}

std::vector<WidgetBase*> LayersHistory::GetAllViews() const {
    std::vector<WidgetBase*> views;
    for (const auto& [name, history] : _historyLayersMap) {
        for (const auto& element : *history) views.push_back(element->View());
    }
    return views;
}

std::vector<WidgetBase*> LayersHistory::GetAllViews(const std::string& layer) {
    std::vector<WidgetBase*> views;
    for (const auto& element : GetLayerHistory(layer)) views.push_back(element->View());
    return views;
}

// Compares the runtime class, so a view derived from the requested type does not match; a null
// view never does.
bool LayersHistory::IsExactly(const WidgetBase* view, const std::type_info& type) {
    return view && typeid(*view) == type;
}

// For a layer holding A, B, C from oldest to newest and type B, FromTop gives C and FromBottom
// gives A.
std::vector<HistoryElementPtr> LayersHistory::ViewsBefore(const std::string& layer, Direction direction,
                                                          const std::type_info& type) {
    auto& history = GetLayerHistory(layer);
    bool holdsType = false;
    for (const auto& element : history) holdsType = holdsType || IsExactly(element->View(), type);
    // Without this check the walk below would run to the end, and UiManager::CloseAll would close
    // the whole layer.
    if (!holdsType) return {};
    std::vector<HistoryElementPtr> snapshot;
    if (direction == Direction::FromTop) snapshot.assign(history.rbegin(), history.rend());
    else if (direction == Direction::FromBottom) snapshot.assign(history.begin(), history.end());
    else throw Engine::ArgumentOutOfRangeException("direction");
    std::vector<HistoryElementPtr> before;
    for (const auto& element : snapshot) {
        if (IsExactly(element->View(), type)) break;
        before.push_back(element);
    }
    return before;
}

} // namespace Core::Runtime::Ui
