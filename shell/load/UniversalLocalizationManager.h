#pragma once
// The keys of the shell's own texts (the file "Localizations/Universal"), which the modules use
// too: load-step names, the error dialog, the privacy-policy dialog, win dialogs, the reminder.
// Each getter reads the shared dictionary and fails there when the key is not loaded.
#include <string>

#include "support/localization/LocalizationManager.h"

namespace App::Runtime::Localizations {

#define GAMEHOST_UNIVERSAL_KEY(Key)                                                                  \
    static constexpr const char* Label##Key = #Key;                                                  \
    static std::string Get##Key(const ::Localizations::Runtime::LocalizationManager& localizationManager) { \
        return localizationManager.GetValue(Label##Key);                                             \
    }

class UniversalLocalizationManager {
public:
    GAMEHOST_UNIVERSAL_KEY(SystemButtonContinue)
    GAMEHOST_UNIVERSAL_KEY(SystemButtonRestart)
    GAMEHOST_UNIVERSAL_KEY(SystemFunctionalityNotReadyDesc)
    GAMEHOST_UNIVERSAL_KEY(SystemFunctionalityNotReadyTitle)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskLoadDefinitions)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskLoadManagers)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskLoadResources)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskLoadScene)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskLoadUi)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskLoadUserState)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskPrepare)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskUnloadResources)
    GAMEHOST_UNIVERSAL_KEY(SystemLoadManagerTaskUnloadUi)
    GAMEHOST_UNIVERSAL_KEY(SystemTitleUnknownError)
    GAMEHOST_UNIVERSAL_KEY(UniversalButtonPlay)
    GAMEHOST_UNIVERSAL_KEY(UniversalNotificationReturnToGame)
    GAMEHOST_UNIVERSAL_KEY(UniversalPrivacyPolicyLink)
    GAMEHOST_UNIVERSAL_KEY(UniversalPrivacyPolicyToggle)

    // Every key, in declaration order; the shell's file must define each.
    static constexpr const char* AllLabels[] = {
        LabelSystemButtonContinue,
        LabelSystemButtonRestart,
        LabelSystemFunctionalityNotReadyDesc,
        LabelSystemFunctionalityNotReadyTitle,
        LabelSystemLoadManagerTaskLoadDefinitions,
        LabelSystemLoadManagerTaskLoadManagers,
        LabelSystemLoadManagerTaskLoadResources,
        LabelSystemLoadManagerTaskLoadScene,
        LabelSystemLoadManagerTaskLoadUi,
        LabelSystemLoadManagerTaskLoadUserState,
        LabelSystemLoadManagerTaskPrepare,
        LabelSystemLoadManagerTaskUnloadResources,
        LabelSystemLoadManagerTaskUnloadUi,
        LabelSystemTitleUnknownError,
        LabelUniversalButtonPlay,
        LabelUniversalNotificationReturnToGame,
        LabelUniversalPrivacyPolicyLink,
        LabelUniversalPrivacyPolicyToggle,
    };
};

#undef GAMEHOST_UNIVERSAL_KEY

} // namespace App::Runtime::Localizations

GAMEHOST_TYPE_NAME(App::Runtime::Localizations::UniversalLocalizationManager,
                   "App.Runtime.Localizations.UniversalLocalizationManager", "App");
