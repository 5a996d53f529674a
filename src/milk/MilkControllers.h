#pragma once
// The milk controllers the bindings register.

#include "milk/Demands.h"
#include "milk/MilkMasters.h"
#include "milk/MilkNotifications.h"
#include "milk/MilkStock.h"
#include "milk/ShiftCutoff.h"
