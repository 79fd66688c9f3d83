#pragma once

/** The IDs of the fifteen parameters, the one place their texts are written. Hosts store automation
    and saved state under these texts, so they never change. */
namespace ParameterIds
{

inline constexpr const char* bypassAll = "bypassAll";
inline constexpr const char* width = "width";
inline constexpr const char* widthAutoGain = "widthAutoGain";
inline constexpr const char* stereoize = "stereoize";
inline constexpr const char* bassMono = "bassMono";

/** The five parameters of one noise path. */
struct NoisePath
{
    const char* bypass;
    const char* amount;
    const char* release;
    const char* lowCut;
    const char* highCut;
};

/** Index 0 is the mid noise path, index 1 the side noise path. */
inline constexpr NoisePath noise[2] {
    { "bypassNoiseMid", "noiseMidAmt", "noiseMidRls", "noiseMidLowCut", "noiseMidHighCut" },
    { "bypassNoiseSide", "noiseSideAmt", "noiseSideRls", "noiseSideLowCut", "noiseSideHighCut" },
};

inline constexpr const NoisePath& noiseMid = noise[0];
inline constexpr const NoisePath& noiseSide = noise[1];

} // namespace ParameterIds
