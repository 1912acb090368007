#include "IotObject.h"
