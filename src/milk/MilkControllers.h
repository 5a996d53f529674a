#pragma once
// The milk controllers the bindings register.

#include "milk/Dashboards.h"
#include "milk/Demands.h"
#include "milk/Dispatch.h"
#include "milk/Grn.h"
#include "milk/MilkMasters.h"
#include "milk/MilkNotifications.h"
#include "milk/MilkStock.h"
#include "milk/ShiftCutoff.h"
#include "milk/Subscriptions.h"
