// Column indices that share a name across windows. (Every product header is
// also included together in one generated unit, AllHeaders.cpp: two headers
// that declare the same name at namespace scope fail that build.)
#include "ui/appdev/frameDevUiInfo.h"
#include "ui/host/formDevInfo.h"
#include "ui/host/frameIntf.h"

#include <gtest/gtest.h>

namespace {

TEST(AllHeaders, ColumnNamesLiveInTheirClasses)
{
    // The same column name means different columns in different lists.
    static_assert(TfrmDevInfo::colPropName == 2);
    static_assert(TfrmeDevUiInfo::colPropName == 1);
    static_assert(TfrmeIntf::colDevName == 4);
}

} // namespace
