/*
 * Runs a view's life from Initialize to Terminate and keeps the tree of inner views. Initialize
 * records the layer, parent and manager and enters the view in its parent's list; Terminate ends
 * the subtree and allows the view to be initialized again. The links between views yield null once
 * the target is destroyed, so dead inner views are skipped. The text of the initialization
 * exception is also built here.
 */
#include "core/ui/WidgetBase.h"

#include <algorithm>

#include "core/ui/UiExceptions.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "engine/scene/SceneObject.h"

namespace Core::Runtime::Ui {

using Exceptions::UiSystemException;
using Exceptions::UiViewInitializeException;

// Uses the runtime class, so a derived view reports its own name, not WidgetBase.
std::string WidgetBase::ViewTypeName() const {
    return std::string(Engine::ShortNameOf(Engine::DemangledName(typeid(*this))));
}

std::string WidgetBase::ToString() const {
    return GetSceneObject().Name() + " (" + Engine::DemangledName(typeid(*this)) + ")";
}

std::vector<WidgetBase*> WidgetBase::InnerViews() const {
    std::vector<WidgetBase*> views;
    for (const auto& view : _innerViews) {
        if (auto* live = view.Get()) views.push_back(live);
    }
    return views;
}

void WidgetBase::Initialize(WidgetBase* parent, std::optional<std::string> layer, bool isDynamicCreated,
                            UiManager* manager) {
    if (_isInitialized) throw UiViewInitializeException(parent, this, "Can't init initialized element");
    _layer = std::move(layer);
    _parent = parent;
    _uiManager = manager;
    _isDynamiclyCreated = isDynamicCreated;
    _isInitialized = true;
    // Registration comes last, when the view's own fields are already set.
    if (parent) parent->AddInnerView(this);
}

void WidgetBase::AddInnerView(WidgetBase* view) {
    for (const auto& existing : _innerViews) {
        if (existing.Raw() == view) throw UiViewInitializeException(this, view, "Trying add view already added to this view.");
    }
    _innerViews.emplace_back(view);
}

// The view's own clean-up runs first, while its inner views are still alive. If it throws, the
// error is wrapped with the view's type name, the inner views are not terminated and the view
// still counts as initialized.
void WidgetBase::Terminate() {
    if (!_isInitialized) throw UiViewInitializeException(Parent(), this, "Can't terminate not initialized element element");
    try {
        CustomTerminate();
    } catch (...) {
        throw UiSystemException(ViewTypeName() + ". Exception in CustomTerminate", std::current_exception());
    }
    // Index walk over a copy: an inner view's clean-up may touch this list.
    auto innerViews = _innerViews;
    for (auto& view : innerViews) {
        if (auto* live = view.Get()) live->Terminate();
    }
    _innerViews.clear();
    _parent = nullptr;
    _isInitialized = false;
}

void WidgetBase::RemoveInnerView(WidgetBase* view) {
    if (!view) throw UiSystemException("Removed view can not be null. Owner viewType: " + ViewTypeName());
    auto found = std::find_if(_innerViews.begin(), _innerViews.end(), [&](const auto& entry) { return entry.Raw() == view; });
    if (found == _innerViews.end()) {
        throw UiSystemException("View owner: " + ViewTypeName() + ". View removed: " + view->ViewTypeName() +
                                " out of innerView list");
    }
    // Taken off the list first, so that this view's own Terminate will not end the child a second
    // time, which would throw.
    _innerViews.erase(found);
    if (!_uiManager) throw UiSystemException("widget " + ToString() + " is not initialized");
    // Disposal walks the child's inner views, and the child's Terminate empties that list, so the
    // order matters.
    _uiManager->DisposeView(*view);
    view->Terminate();
}

// Stops at the first view that fails, leaving the later ones attached. InnerViews returns a copy,
// so its result can be passed here.
void WidgetBase::RemoveInnerViews(const std::vector<WidgetBase*>& views) {
    for (auto* view : views) RemoveInnerView(view);
}

} // namespace Core::Runtime::Ui

namespace Core::Runtime::Ui::Exceptions {

namespace {
// Without an owner the text starts with "View owner is NULL. ", then come the child's type and the
// message, each on its own line.
std::string InitializeMessage(const WidgetBase* owner, const WidgetBase* child, const std::string& message) {
    std::string text = owner ? "View owner type: " + owner->ViewTypeName() + ". \n" : "View owner is NULL. \n";
    text += child ? "View child type: " + child->ViewTypeName() + ". \n" : "View child is NULL. \n";
    return text + message + "\n";
}
} // namespace

UiViewInitializeException::UiViewInitializeException(const WidgetBase* viewOwner, const WidgetBase* viewChild,
                                                     const std::string& message, std::exception_ptr inner)
    : Engine::Exception(InitializeMessage(viewOwner, viewChild, message), std::move(inner)) {}

Engine::TypeIdentity UiViewInitializeException::Type() const {
    return {"Core.Runtime.Ui.Exceptions.UiViewInitializeException", "UiViewInitializeException", "Core"};
}

} // namespace Core::Runtime::Ui::Exceptions
