/* Internal to the kernel: relaxGrid's own entry, with the cache budgets it
 * plans with as an input, and the plan it makes for a call. relaxGrid is
 * relaxGridWithBudgets with defaultCacheBudgets(); the tests reach every
 * schedule on small grids through smaller budgets, and read the plan of a
 * call from planCall, which relaxGridWithBudgets itself uses. */
#ifndef DISTRELAX_RELAX_GRID_H
#define DISTRELAX_RELAX_GRID_H

#include "distrelax_kernel.h"
#include "call_plan.h"
#include "schedules.h"

CallPlan planCall(GridView grid, SweepSettings settings, HeldNodeList held,
                  CacheBudgets budgets);

void relaxGridWithBudgets(GridView grid, SweepSettings settings, HeldNodeList held,
                          double *snapshot, CacheBudgets budgets);

#endif
