#pragma once
// Registers the sound types (and the settings asset that drives the mixer) for content files.
void RegisterAudioGameTypes();
