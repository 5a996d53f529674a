'use strict';
// Store records as the client reads them, and who may see which store.

function ownerRecord(owner) {
    return {
        id: owner.id,
        name: owner.name,
        email: owner.email,
        mobile: owner.mobile,
        password: null,
        description: null,
        status: owner.status,
        deviceToken: owner.deviceToken ?? '',
        type: 'OWNER',
        createdAt: owner.createdAt,
        updatedAt: owner.updatedAt,
        deletedAt: null,
        storeLimit: owner.storeLimit,
    };
}

// The staff record on the wire: its rights travel as JSON text.
function staffRecord(member) {
    return {
        id: member.id,
        name: member.name,
        mobile: member.mobile,
        email: member.email,
        ownerId: member.ownerId,
        type: member.type,
        createdAt: member.createdAt,
        updatedAt: member.updatedAt,
        deletedAt: member.deletedAt,
        deviceToken: member.deviceToken,
        assignedPermissions: JSON.stringify(member.assignedPermissions ?? {}),
    };
}

// `viewer` is {userKind: 'owner'|'staff', userId}: a staff member's copy carries the staff record.
function storeRecord(state, store, viewer) {
    const owner = state.owners.find((o) => o.id === store.ownerId);
    const member = viewer?.userKind === 'staff' ? state.staff.find((s) => s.id === viewer.userId) : null;
    return {
        ...store,
        user: owner ? ownerRecord(owner) : null,
        staffData: member ? staffRecord(member) : null,
    };
}

function storesOf(state, viewer) {
    if (viewer.userKind === 'staff') {
        const member = state.staff.find((s) => s.id === viewer.userId);
        return member ? state.stores.filter((s) => s.id === member.storeId && !s.deletedAt) : [];
    }
    return state.stores.filter((s) => s.ownerId === viewer.userId && !s.deletedAt);
}

module.exports = { storeRecord, storesOf, staffRecord, ownerRecord };
