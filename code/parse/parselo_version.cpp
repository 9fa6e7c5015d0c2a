/*
 * Reads the three required numbers in file order; when the revision tag is absent, that field
 * keeps the record's own default.
 */
#include "parse/parselo_version.h"

#include "parse/parselo.h"

version_record version_parse()
{
    version_record version;

    require_token("+Major:");
    read_int_token(&version.major);
    require_token("+Minor:");
    read_int_token(&version.minor);
    require_token("+Build:");
    read_int_token(&version.build);

    if (accept_token("+Revision:")) {
        read_int_token(&version.revision);
    }
    return version;
}
