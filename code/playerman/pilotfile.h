// The pilot's save files: the pilot record and one campaign save (".csg")
// per campaign the pilot plays. No pilot file is written yet.
#pragma once

class PilotSaveFile {
public:
    // Writes the pilot's save for the campaign (file name without extension);
    // true when it was written. Nothing is written yet, so always false.
    bool write_campaign_save(const char* campaign_filename);
};
