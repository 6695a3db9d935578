#pragma once
#include <string>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::Ui {
class WidgetBase;
}

namespace Core::Runtime::Ui::Exceptions {

GAMEHOST_EXCEPTION_IN(UiSystemException, Engine::Exception, "Core.Runtime.Ui.Exceptions.UiSystemException", "Core");

// Three lines: the owner's type (or that it is missing), the child's type, then the message.
class UiViewInitializeException : public Engine::Exception {
public:
    UiViewInitializeException(const WidgetBase* viewOwner, const WidgetBase* viewChild, const std::string& message,
                              std::exception_ptr inner = nullptr);
    Engine::TypeIdentity Type() const override;
};

} // namespace Core::Runtime::Ui::Exceptions
