/*
 * Gives the module's resource names as compile-time string constants, so that code can name a
 * resource without repeating its literal.
 */
#pragma once
// The module's resource names: labels, templates, sprites and the scene.
namespace Games::Quendra::Generated {

// The values are pointers to string literals, so they stay valid for the whole run and may be kept
// without copying. Comparing two of them with == compares addresses, not text. A value mostly
// repeats its constant's name, but the labels drop the suffix: Quendra_ObjectsLabel holds
// "Quendra_Objects".
struct ResourceMap {
    static constexpr const char* Quendra_ObjectsLabel = "Quendra_Objects";
    static constexpr const char* Quendra_SpritesLabel = "Quendra_Sprites";
    static constexpr const char* Quendra_ScenesLabel = "Quendra_Scenes";
    static constexpr const char* PaintableObject = "PaintableObject";
    static constexpr const char* ScreenQuendra = "ScreenQuendra";
    static constexpr const char* WidgetQuendraPaintBucket = "WidgetQuendraPaintBucket";
    static constexpr const char* WidgetQuendraColorsRotator = "WidgetQuendraColorsRotator";
    static constexpr const char* WidgetColor = "WidgetColor";
    static constexpr const char* QuendraBlack = "QuendraBlack";
    static constexpr const char* QuendraBlueDark = "QuendraBlueDark";
    static constexpr const char* QuendraGreen = "QuendraGreen";
    static constexpr const char* QuendraOrange = "QuendraOrange";
    static constexpr const char* QuendraRed = "QuendraRed";
    static constexpr const char* QuendraYellow = "QuendraYellow";
    static constexpr const char* QuendraTargetBottom = "QuendraTargetBottom";
    static constexpr const char* QuendraTargetTop = "QuendraTargetTop";
    static constexpr const char* QuendraTargetDots = "QuendraTargetDots";
    static constexpr const char* Universal_Target_Freestyle = "Universal_Target_Freestyle";
    static constexpr const char* Universal_Target_Success = "Universal_Target_Success";
    static constexpr const char* Quendra = "Quendra";
};

struct AotAuto {
    // The body is empty, so a call changes nothing and may be made at any time.
    static void EnsureAot() {}
};

} // namespace Games::Quendra::Generated
