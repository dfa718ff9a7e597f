// A unit that walks straight to each MOVE_TO point, as the concrete unit classes do, with no
// route search: the least a real unit class does for the order.
#pragma once
#include "world/units/order.h"
#include "world/units/unit.h"

#include <cmath>

class StraightWalker : public Unit {
public:
    using Unit::Unit;

    void DoMoveTo() override
    {
        if (m_orderState != kOrderStateIdle)
            return;
        if (std::fabs(m_position.x - m_destination.x) <= m_speed + 1.0f &&
            std::fabs(m_position.z - m_destination.z) <= m_speed + 1.0f) {
            FinishOrder();
            return;
        }
        m_movePoint = {m_destination.x, kAnyHeight, m_destination.z};
        m_orderState = kOrderStateMoving;
    }
    void StepMoving() override
    {
        auto toward = [&](float from, float to) {
            float d = to - from;
            return std::fabs(d) <= m_speed ? to : from + (d > 0 ? m_speed : -m_speed);
        };
        m_position.x = toward(m_position.x, m_movePoint.x);
        m_position.z = toward(m_position.z, m_movePoint.z);
        m_unitFlags |= kUnitMoved;
        if (m_position.x == m_movePoint.x && m_position.z == m_movePoint.z)
            m_orderState = kOrderStateIdle;
    }
};
