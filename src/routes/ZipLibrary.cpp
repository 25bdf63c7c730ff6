/*
 * Defines libzip functions under their own names and passes each call to the shared library
 * through one LibraryOnDemand object. They have the signatures of zip.h and C linkage, so code
 * written against libzip binds to these definitions. In each of them LIBRARY_FUNCTION supplies
 * real, and the arguments and any result go through unchanged.
 */
#include "routes/ZipLibrary.h"

#include "platform/LibraryOnDemand.h"

#include <zip.h>

namespace {

// The name carries the library's ABI number, which the declarations in zip.h must fit.
LibraryOnDemand library("libzip.so.4");

}

const char *ZipLibrary::FileName()
{
    return library.FileName();
}

bool ZipLibrary::Load()
{
    // This result is how a caller learns whether libzip is there, so it belongs before the first
    // zip_ call.
    return library.Load();
}

extern "C" {

void zip_discard(zip_t *archive)
{
    LIBRARY_FUNCTION(library, zip_discard);
    real(archive);
}

void zip_error_fini(zip_error_t *error)
{
    LIBRARY_FUNCTION(library, zip_error_fini);
    real(error);
}

void zip_error_init(zip_error_t *error)
{
    LIBRARY_FUNCTION(library, zip_error_init);
    real(error);
}

int zip_fclose(zip_file_t *file)
{
    LIBRARY_FUNCTION(library, zip_fclose);
    return real(file);
}

const char *zip_file_strerror(zip_file_t *file)
{
    LIBRARY_FUNCTION(library, zip_file_strerror);
    return real(file);
}

zip_file_t *zip_fopen_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags)
{
    LIBRARY_FUNCTION(library, zip_fopen_index);
    return real(archive, index, flags);
}

zip_int64_t zip_fread(zip_file_t *file, void *buffer, zip_uint64_t length)
{
    LIBRARY_FUNCTION(library, zip_fread);
    return real(file, buffer, length);
}

const char *zip_get_name(zip_t *archive, zip_uint64_t index, zip_flags_t flags)
{
    LIBRARY_FUNCTION(library, zip_get_name);
    return real(archive, index, flags);
}

zip_int64_t zip_get_num_entries(zip_t *archive, zip_flags_t flags)
{
    LIBRARY_FUNCTION(library, zip_get_num_entries);
    return real(archive, flags);
}

// On success the archive owns source; on failure the caller still does and has to call
// zip_source_free().
zip_t *zip_open_from_source(zip_source_t *source, int flags, zip_error_t *error)
{
    LIBRARY_FUNCTION(library, zip_open_from_source);
    return real(source, flags, error);
}

// With freeData 0 the library does not free data, which must then outlive the source.
zip_source_t *zip_source_buffer_create(const void *data, zip_uint64_t length, int freeData, zip_error_t *error)
{
    LIBRARY_FUNCTION(library, zip_source_buffer_create);
    return real(data, length, freeData, error);
}

void zip_source_free(zip_source_t *source)
{
    LIBRARY_FUNCTION(library, zip_source_free);
    real(source);
}

int zip_stat_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t *stat)
{
    LIBRARY_FUNCTION(library, zip_stat_index);
    return real(archive, index, flags, stat);
}

void zip_stat_init(zip_stat_t *stat)
{
    LIBRARY_FUNCTION(library, zip_stat_init);
    real(stat);
}

const char *zip_strerror(zip_t *archive)
{
    LIBRARY_FUNCTION(library, zip_strerror);
    return real(archive);
}

}
