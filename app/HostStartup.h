#pragma once
// The first component of the start scene: sets up logging, the error pipeline and the core
// bindings of the Application scope, and the kept application-state object; undoes it on quit.
#include <memory>

#include "engine/scene/Component.h"

namespace Core::Runtime::ErrorsHandling {
class ErrorHandler;
}

namespace App {

class HostStartup : public Engine::Component {
public:
    void OnCreate() override;
    void OnApplicationQuit() override;

private:
    bool _started = false;
};

} // namespace App
