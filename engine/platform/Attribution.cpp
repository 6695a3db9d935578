/*
 * Keeps one process-wide attribution service and implements the one that writes events to a local
 * file. Attribution::Service hands out the installed service and creates an outbox one when the
 * holder is empty. Initialize and Start record state that SendEvent copies into the JSON line it
 * appends, so an event sent too early is still written, with its flags showing false. Nothing here
 * takes a lock.
 */
#include "engine/platform/Attribution.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/json/JsonNode.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Application.h"

namespace Engine::Platform {

namespace {

// The date, seconds and milliseconds come from one clock reading, since two readings could fall on
// either side of a second and give a mismatched time. The fraction is padded to three digits, so 7
// ms becomes ".007Z".
std::string UtcNowText() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[48];
    std::snprintf(withMillis, sizeof(withMillis), "%s.%03dZ", text, static_cast<int>(millis));
    return withMillis;
}

// Returns the holder itself so that SetService can assign through it. The holder is allocated once
// and not deleted, so it is still usable from destructors that run at process exit.
std::shared_ptr<IAttributionService>& CurrentService() {
    static auto* service = new std::shared_ptr<IAttributionService>();
    return *service;
}

} // namespace

void OutboxAttributionService::SetDebug(bool debug) { _debug = debug; }

void OutboxAttributionService::Initialize(const std::string& devKey, const std::string& appId) {
    _devKey = devKey;
    _appId = appId;
    _initialized = true;
    EngineLog::Log("Attribution service initialized for app id '" + appId + "'" +
                   (devKey.empty() ? " without a developer key" : "") + (_debug ? " (debug)" : ""));
}

void OutboxAttributionService::Start() {
    _started = true;
    EngineLog::Log("Attribution service started; events go to " + OutboxPath().string());
}

std::filesystem::path OutboxAttributionService::OutboxPath() {
    return std::filesystem::path(Application::PersistentDataPath()) / OutboxFileName;
}

void OutboxAttributionService::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    Json::Writer writer;
    writer.BeginObject();
    writer.Key("Time");
    writer.String(UtcNowText());
    writer.Key("AppId");
    writer.String(_appId);
    writer.Key("Initialized");
    writer.Bool(_initialized);
    writer.Key("Started");
    writer.Bool(_started);
    writer.Key("Debug");
    writer.Bool(_debug);
    writer.Key("EventName");
    writer.String(eventName);
    writer.Key("Values");
    writer.BeginObject();
    // The map iterates in key order, so equal values give the same text whatever order they were
    // added in.
    for (const auto& [key, value] : values) {
        writer.Key(key);
        writer.String(value);
    }
    writer.EndObject();
    writer.EndObject();
    // Unindented output keeps the object on one line, which the one-event-per-line file depends
    // on.
    std::string line = writer.ToText(Json::Formatting::None);

    auto path = OutboxPath();
    std::error_code ignored;
    // The error is dropped here because a directory that could not be made also makes the open
    // below fail, and that is reported.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // Flushing before the check brings a failed write, such as one on a full disk, into the stream
    // state; without it the buffered text would fail only in the destructor, after the check.
    out.flush();
    if (!out) EngineLog::Warning("Attribution event " + eventName + " could not be written to " + path.string());
}

// The reference stays good until SetService replaces the service, unless someone else shares
// ownership, so callers should ask again rather than keep it.
IAttributionService& Attribution::Service() {
    auto& service = CurrentService();
    if (!service) service = std::make_shared<OutboxAttributionService>();
    return *service;
}

void Attribution::SetService(std::shared_ptr<IAttributionService> service) { CurrentService() = std::move(service); }

} // namespace Engine::Platform
