#pragma once
// The install-attribution analytics service: initialized with the developer key the service
// issued and the app id, started, then sent named events with text values. The stand-in of
// this build sends nothing over a network: it appends each event that would be sent, one JSON
// object a line, to an outbox file in the persistent data directory. The developer key is a
// secret: it is never logged and never written to the outbox.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/base/TypeName.h"

namespace Engine::Platform {

class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void SetDebug(bool debug) = 0;
    // Repeated initialization (one per soft restart) replaces the earlier values.
    virtual void Initialize(const std::string& devKey, const std::string& appId) = 0;
    virtual void Start() = 0;
    virtual void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) = 0;
};

// One line per event: {"Time":"2024-01-31T13:05:09.250Z","AppId":"...","Initialized":true,
// "Started":true,"Debug":false,"EventName":"CompleteLevel","Values":{"level":"3"}}.
// A line that cannot be written is dropped with an engine-log warning: analytics never stop
// the game.
class OutboxAttributionService : public IAttributionService {
public:
    static constexpr const char* OutboxFileName = "attribution-outbox.jsonl";

    void SetDebug(bool debug) override;
    void Initialize(const std::string& devKey, const std::string& appId) override;
    void Start() override;
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) override;

    // The file in the current persistent data directory.
    static std::filesystem::path OutboxPath();

    bool IsInitialized() const { return _initialized; }
    bool IsStarted() const { return _started; }
    bool IsDebug() const { return _debug; }
    const std::string& AppId() const { return _appId; }
    bool HasDevKey() const { return !_devKey.empty(); }

private:
    bool _debug = false;
    bool _initialized = false;
    bool _started = false;
    std::string _devKey;
    std::string _appId;
};

class Attribution {
public:
    // The platform's service; the outbox stand-in unless one was set.
    static IAttributionService& Service();
    // Null restores a new outbox stand-in.
    static void SetService(std::shared_ptr<IAttributionService> service);
};

} // namespace Engine::Platform

GAMEHOST_TYPE_NAME(Engine::Platform::OutboxAttributionService, "Engine.Platform.OutboxAttributionService", "Engine");
