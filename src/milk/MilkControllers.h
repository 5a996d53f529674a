#pragma once
// The milk controllers the bindings register.

#include "milk/Chains.h"
#include "milk/Demands.h"
#include "milk/Dispatch.h"
#include "milk/Grn.h"
#include "milk/Leakage.h"
#include "milk/MilkMasters.h"
#include "milk/MilkNotifications.h"
#include "milk/MilkStock.h"
#include "milk/Pricing.h"
#include "milk/Pickup.h"
#include "milk/ShiftCutoff.h"
#include "milk/Subscriptions.h"
