/* Hand-set allocation ratios of the monthly common cost. A month is always
   replaced as a whole. There is deliberately no key: several discount rows of
   one month are all stored under SAIMOKU_ID '9999999999' and may repeat the
   same month, item and project; loading adds such repeats together.
   HAIFU_RITSU is the percentage as decimal text, up to 20 single-byte digits. */
CREATE TABLE T_HAIFU (
  SYUKEI_DATE TIMESTAMP,
  SAIMOKU_ID  VARCHAR(5),
  KOJI_ID     VARCHAR(5),
  HAIFU_RITSU VARCHAR(10),
  CHANGE_FLG  VARCHAR(1)
);

COMMIT;
