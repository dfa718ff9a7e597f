// Unit orders. STAND-IN: the pool release the exit handler calls, until the order code is built.
#pragma once

void FreeOrderPool();
