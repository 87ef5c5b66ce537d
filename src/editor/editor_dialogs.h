// The editor's two small modal dialogs: the one-line text prompt (labels,
// snaps, offsets, layer names, the world directory) and the scrolling pick
// list (models, colours). While either is open it alone reads the keys,
// through the editor's key queue.
#pragma once

#include <cstdint>

namespace velmora {

// Key-queue codes: a typed character is itself; a key is its code + 256.
enum EditorQueueCode : int32_t {
    kQueueBackspace = 264,
    kQueuePageUp = 289,
    kQueuePageDown = 290,
    kQueueEnd = 291,
    kQueueHome = 292,
    kQueueLeft = 293,
    kQueueUp = 294,
    kQueueRight = 295,
    kQueueDown = 296,
    kQueueDelete = 302,
};

// Opens the prompt: the text (cut to the record), width columns x 8 + 4,
// limit columns - 1, height 32, the caret at the end; the key queue
// emptied and enabled; the drag rectangle, current object and drag-armed
// flag cleared and the rectangle marks of every object.
void OpenTextPrompt(const char* text, const char* caption, int32_t x, int32_t y, int32_t columns, int32_t command);
void EditTextPrompt();
void CommitTextPrompt();
void CloseTextPrompt();

void OpenListMenu(const char* const* items, int32_t current, const char* caption, int32_t x, int32_t y,
                  int32_t columns, int32_t rows, int32_t kind);
void RunListMenu();
void ChooseListMenuItem();
void CloseListMenu();

// The pixel width the prompt's font gives a text (the caret's place).
int32_t EditorTextWidth(const char* text);

}  // namespace velmora
