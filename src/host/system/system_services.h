// The system services the start-up checks and the application frame use.
//
// The program uses LinuxSystemServices; tests install a fake to script the
// answers (a CD-ROM drive, little memory, a second copy running...).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/system/single_instance_lock.h"

namespace velmora {

class HostSystemServices {
public:
    virtual ~HostSystemServices() = default;

    // The single-instance guard: false when another copy holds it.
    virtual bool AcquireInstanceGuard(const char* name) = 0;
    virtual void ReleaseInstanceGuard() = 0;

    // Whether the current directory lies on a CD-ROM (an ISO-9660 or UDF
    // file system).
    virtual bool CurrentDirectoryIsCdRom() = 0;
    // The system's own directory, where the program must not run from. On
    // Linux none exists: the answer is a path no current directory can be.
    virtual std::string WindowsDirectory() = 0;
    virtual std::string CurrentDirectory() = 0;
    // Bits per pixel times planes of the desktop; 0 when unknown.
    virtual int DesktopColourBits() = 0;
    // Memory still available to the program: free RAM plus free swap.
    virtual uint64_t AvailablePageFileBytes() = 0;
    // Asks for a higher scheduling priority; false when refused (harmless).
    virtual bool RaiseProcessPriority() = 0;
    // Creates a folder; true when it exists afterwards.
    virtual bool MakeFolder(const std::string& path) = 0;
};

class LinuxSystemServices : public HostSystemServices {
public:
    // A refused copy says so on the terminal (which lock, which process).
    bool AcquireInstanceGuard(const char* name) override;
    void ReleaseInstanceGuard() override { lock_.Release(); }
    bool CurrentDirectoryIsCdRom() override;
    std::string WindowsDirectory() override;
    std::string CurrentDirectory() override;
    int DesktopColourBits() override;
    uint64_t AvailablePageFileBytes() override;
    bool RaiseProcessPriority() override;
    bool MakeFolder(const std::string& path) override;

private:
    SingleInstanceLock lock_;
};

// Whether a file system type number names a CD-ROM file system.
bool IsCdRomFileSystemType(unsigned long type);

// The services the program uses; a null argument restores the Linux ones.
void SetSystemServices(HostSystemServices* services);
HostSystemServices& CurrentSystemServices();

}  // namespace velmora
