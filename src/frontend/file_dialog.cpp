/*
 * Provides storage for the shared dialog pointer, which starts out null.
 */
#include "frontend/file_dialog.h"

namespace velmora {

FileDialog* TheFileDialog = nullptr;

}  // namespace velmora
