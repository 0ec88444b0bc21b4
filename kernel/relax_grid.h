/* Internal to the kernel: relaxGrid's own entry, with the cache budgets it
 * plans with as an input, the plan it makes for a call, and the call run
 * to a given plan. relaxGrid is relaxGridWithBudgets with
 * defaultCacheBudgets(), which is planCall and relaxGridWithPlan; the
 * tests reach every schedule on small grids through smaller budgets, read
 * the plan of a call from planCall, and run plans they build themselves
 * through relaxGridWithPlan. */
#ifndef DISTRELAX_RELAX_GRID_H
#define DISTRELAX_RELAX_GRID_H

#include "distrelax_kernel.h"
#include "call_plan.h"
#include "schedules.h"

CallPlan planCall(GridView grid, SweepSettings settings, HeldNodeList held,
                  CacheBudgets budgets);

void relaxGridWithBudgets(GridView grid, SweepSettings settings, HeldNodeList held,
                          double *snapshot, CacheBudgets budgets);

/* The call as `call` plans it, whose held list must be matchHeld's for
 * this grid and list (planCall's). */
void relaxGridWithPlan(GridView grid, SweepSettings settings, const CallPlan &call,
                       double *snapshot);

#endif
