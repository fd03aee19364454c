#pragma once

// Registers the embedded map pictures and race icons (":2p_mirage",
// ":race_ork", ...). They live in a static library, so every program that shows
// them calls this once before use; further calls do nothing.
void initOstrelResources();
