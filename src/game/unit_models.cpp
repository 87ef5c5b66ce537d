/*
 * Walks the unit and effect row tables up to their nameless end rows, entering each row's file in
 * the bank of its slot and loading some models at once. The session's alpha blending setting is
 * read once for both passes, though only the effect pass acts on it.
 */
#include "game/unit_models.h"

#include "platform/debug/report_error.h"
#include "game/session_display.h"
#include "game/unit_model_rows.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"

namespace velmora {

namespace {

void RegisterRows(const UnitModelRow* rows, ModelSlot* bank, Model** table, int32_t size, bool alphaBlending,
                  bool effects) {
    for (const UnitModelRow* row = rows; row->fileName; ++row) {
        const int32_t slot = int32_t(row->slot);
        // The slot indexes the bank and the table directly, so a row outside them is skipped.
        if (slot < 0 || slot >= size) continue;
        SetModelTableEntry(bank, row->fileName, slot, table, size, int32_t(row->modelClass), kModelKindTag, 0);
        if (row->loadAtStart && row->loadable && !table[slot])
            LoadUnitModel(row->fileName, slot, table, size, int32_t(row->modelClass), kModelKindTag, 0);
        if (effects && alphaBlending && row->alpha != 1.0f) {
            // Alpha is set on a loaded model, so a translucent effect is loaded here even without
            // loadAtStart. The load may leave the slot null, hence the second test.
            if (!table[slot])
                LoadUnitModel(row->fileName, slot, table, size, int32_t(row->modelClass), kModelKindTag, 0);
            if (table[slot]) table[slot]->SetAlpha(row->alpha);
        }
    }
    // A slot the table leaves without a name cannot load on first use.
    for (int32_t slot = 0; slot < size; ++slot)
        if (!bank[slot].fileName) ReportError("Unable to load unit %d\n", int(slot));
}

}  // namespace

void LoadUnitModels() {
    const bool alphaBlending = ReadSessionDisplay().alphaBlendGouraud;
    RegisterRows(UnitModelRows, UnitModelBank, UnitModelTable, kUnitModelCount, alphaBlending, false);
    RegisterRows(EffectModelRows, EffectModelBank, EffectModelTable, kEffectModelCount, alphaBlending, true);
}

}  // namespace velmora
