// Every record of the host protocol, the record lists and the table-row base.
#pragma once

#include "IDBBase.h"
#include "IotListObject.h"
#include "RecordFields.h"
#include "DefRecords.h"
#include "ResRecords.h"
#include "HostRecords.h"
#include "DevRecords.h"
