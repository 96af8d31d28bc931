/*
 * Exports one account's data to a ZIP file for an operator. It checks the arguments and the target
 * path first, migrates the database, and finds the user by normalized email. The whole archive is
 * built in memory with `buildZip` before anything touches the disk. The archive is then written
 * through a temporary file: exit 2 means bad arguments, and exit 1 means an existing file, an
 * unknown account or an I/O failure.
 */
#include "app/cli/commands.h"

#include "api/export_data.h"
#include "api/users.h"
#include "http/json_body.h"
#include "store/migrations.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace obr::app::cli {

// The same archive a user downloads, for an operator. Written beside the target under a
// temporary name, flushed, then renamed: a failure never leaves a half-written ZIP, and
// without --force an existing file is never replaced (not even one that appears meanwhile).
int exportCommand(const Options& o)
{
    const auto email = o.values.find("email");
    const auto to = o.values.find("to");
    if (email == o.values.end() || http::trim(email->second).empty() || to == o.values.end() || to->second.empty()) {
        std::cerr << "export necesita --email CORREO y --to ARCHIVO.zip\n";
        return 2;
    }
    const std::string target = to->second;
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        std::cerr << target << " es una carpeta; indicá el nombre del archivo ZIP.\n";
        return 2;
    }
    // This early check only gives a prompt message before the export work starts; the rename
    // further down is what actually prevents replacing a file.
    if (std::filesystem::exists(target, ec) && !o.force) {
        std::cerr << "El archivo " << target << " ya existe. Usá --force para reemplazarlo.\n";
        return 1;
    }
    auto db = openDatabase(o);
    store::migrate(*db);
    const std::string key = api::emailKey(http::trim(email->second));
    const auto user = db->read([&](store::Connection& c) {
        return c.queryOne("SELECT id, email FROM users WHERE email_key = ?", {key});
    });
    if (!user) {
        std::cerr << "No hay ninguna cuenta con el correo " << http::trim(email->second) << "; no se guardó nada.\n";
        return 1;
    }
    const std::string zip = api::exportdata::buildZip(*db, user->integer(0));

    std::filesystem::path path(target);
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // The temporary file sits in the target's own directory so the rename stays on one filesystem.
    // For example, "out/datos.zip" gives "out/.datos.zip.XXXXXX" and a bare "datos.zip" gives
    // "./.datos.zip.XXXXXX"; `mkstemp` then fills in the Xs.
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        std::cerr << "No se puede escribir en " << dir.string() << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    bool ok = true;
    // The loop copes with short writes and retries after EINTR; a zero-byte write counts as a
    // failure so the loop cannot spin forever.
    for (std::size_t done = 0; ok && done < zip.size();) {
        const ssize_t n = ::write(fd, zip.data() + done, zip.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // errno is saved here because the `fchmod`, `fsync` and `close` calls that follow may
    // overwrite it.
    const int writeError = ok ? 0 : errno;
    // The file is restricted to its owner because it holds one account's data, and it is synced
    // before the rename so the final name never points at contents that are not yet on disk.
    ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (ok) {
        // RENAME_NOREPLACE: a file that appeared since the check above is still not replaced.
        const unsigned flags = o.force ? 0 : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), flags) != 0) {
            const int why = errno;
            ::unlink(temp.c_str());
            if (why == EEXIST)
                std::cerr << "El archivo " << target << " ya existe. Usá --force para reemplazarlo.\n";
            else
                std::cerr << "No se pudo guardar " << target << ": " << std::strerror(why) << "\n";
            return 1;
        }
    } else {
        ::unlink(temp.c_str());
        // When every write succeeded, the error shown is the errno left by `fchmod` or `fsync`.
        std::cerr << "No se pudo guardar " << target << ": " << std::strerror(writeError ? writeError : errno)
                  << "\n";
        return 1;
    }
    std::cout << "Datos de " << user->text(1) << " guardados en " << target << " (" << zip.size() << " bytes).\n";
    return 0;
}

} // namespace obr::app::cli
