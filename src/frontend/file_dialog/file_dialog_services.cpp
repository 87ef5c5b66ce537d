#include "frontend/file_dialog/file_dialog_services.h"

namespace velmora {

FileDialogServices& TheFileDialogServices() {
    static FileDialogServices services;
    return services;
}

}  // namespace velmora
