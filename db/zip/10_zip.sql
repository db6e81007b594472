/*
 * Postal-code dictionary: one row per postal code and town area, replaced
 * as a whole from the national postal-code CSV. ZIPCODE is not unique
 * (several town areas share a code), so the table has no key.
 */
CREATE TABLE T_ZIP (
    ZIPCODE      VARCHAR(8),
    TODOUHUKEN   VARCHAR(8),
    SIKUTYOUSON  VARCHAR(20),
    TYOUIKI      VARCHAR(40)
);

COMMIT;
