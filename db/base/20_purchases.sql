/* Cost lines: purchase slips, daily reports and stock issues share one table.
   NIPPO_FLG tells them apart ('0' purchase, '1' daily report, '2' stock issue);
   DENPYO_GROUP_ID groups the lines of one slip. Ids are ten single-byte digits,
   which a VARCHAR(5) holds in this character set. */
CREATE TABLE T_DENPYO (
  DENPYO_ID              VARCHAR(5) NOT NULL,
  DENPYO_GROUP_ID        VARCHAR(5) NOT NULL,
  GYOSYA_ID              VARCHAR(5),
  DENPYO_DATE            TIMESTAMP,
  DENPYO_Y               SMALLINT,
  DENPYO_M               SMALLINT,
  DENPYO_D               SMALLINT,
  NOHIN_DATE             TIMESTAMP,
  NOHINSAKI_ID           VARCHAR(5),
  KOJI_ID                VARCHAR(5),
  KOSYU_ID               VARCHAR(5),
  KAMOKU_ID              VARCHAR(5),
  HOJO_KAMOKU_ID         VARCHAR(5),
  SAIMOKU_ID             VARCHAR(5),
  ZAI_ID                 VARCHAR(5),
  HIN_ID                 VARCHAR(5),
  TAX_ID                 VARCHAR(5),
  KASAN_JYURYO           DOUBLE PRECISION,
  TANJYU                 DOUBLE PRECISION,
  TANJYU_TANI            VARCHAR(10),
  NAGASA                 DOUBLE PRECISION,
  HABA                   DOUBLE PRECISION,
  SU                     DOUBLE PRECISION,
  JYURYO                 DOUBLE PRECISION,
  TANI                   VARCHAR(10),
  TANKA                  DOUBLE PRECISION,
  KG_TANKA               DOUBLE PRECISION,
  KINGAKU                DOUBLE PRECISION,
  NINKU_RITSU            DOUBLE PRECISION,
  NINKU                  DOUBLE PRECISION,
  TAX                    DOUBLE PRECISION,
  KINGAKU_KOMI           DOUBLE PRECISION,
  DENPYO_BIKOU           VARCHAR(100),
  SYUKEI_DATE            TIMESTAMP,
  SYUKKO_DENPYO_GROUP_ID VARCHAR(5),
  SYUKKO_SU              DOUBLE PRECISION,
  SYUKKO_JYURYO          DOUBLE PRECISION,
  SYUKKO_KINGAKU         DOUBLE PRECISION,
  SYOKEI                 DOUBLE PRECISION,
  SYOKEI_TAX             DOUBLE PRECISION,
  SYOKEI_KOMI            DOUBLE PRECISION,
  CHK_FLG                VARCHAR(1),
  SYOKEI_FLG             VARCHAR(1),
  NIPPO_FLG              VARCHAR(1),
  KES_GROUP_ID           VARCHAR(5),
  SHIMEGO_FLG            VARCHAR(1),
  KAKO_SU                DOUBLE PRECISION,
  KAKO_TANI              VARCHAR(10),
  CONSTRAINT PK_T_DENPYO PRIMARY KEY (DENPYO_ID)
);

/* Salaries and bonuses actually paid, one row per calendar month,
   beside the labour cost booked on the cost lines. */
CREATE TABLE T_ROUMU_SAGAKU (
  NEN      SMALLINT NOT NULL,
  TSUKI    SMALLINT NOT NULL,
  NYURYOKU DOUBLE PRECISION,
  SHIHARAI DOUBLE PRECISION,
  SYOYO    DOUBLE PRECISION,
  CONSTRAINT PK_T_ROUMU_SAGAKU PRIMARY KEY (NEN, TSUKI)
);

COMMIT;
