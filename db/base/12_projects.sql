/*
 * Projects, their work types and the work types' budget lines.
 */

/* Projects. KOJI_FLG holds the order kind as text ("工事", "メンテ",
   "その他"); the upgrade replaces it by a reference to the order-kind
   master and adds the folder reference. */
CREATE TABLE T_KOJI (
    KOJI_ID             VARCHAR(5) NOT NULL,
    KOJI_CD             VARCHAR(5) NOT NULL,
    KOJI_KUBUN_ID       VARCHAR(5),
    TYUMONSYA_KUBUN_ID  VARCHAR(5),
    KOJI_NAME1          VARCHAR(100),
    KOJI_NAME2          VARCHAR(100),
    KOJI_NAME_S         VARCHAR(100),
    KOJI_NAME_KANA      VARCHAR(100),
    CUST_ID             VARCHAR(5),
    JV                  VARCHAR(6),
    KOJI_BASYO1         VARCHAR(8),
    KOJI_BASYO2         VARCHAR(60),
    KOKI_S              TIMESTAMP,
    KOKI_S_Y            SMALLINT,
    KOKI_S_M            SMALLINT,
    KOKI_E              TIMESTAMP,
    KOKI_E_Y            SMALLINT,
    KOKI_E_M            SMALLINT,
    KANSEI              VARCHAR(4),
    KOJI_BIKOU          VARCHAR(1000),
    EIGYO_ID            VARCHAR(5),
    TANTO_ID            VARCHAR(5),
    GIJYUTSUSYA_ID      VARCHAR(5),
    HAIFU_FLG           VARCHAR(4),
    GIJYUTSUSYA_FLG     VARCHAR(10),
    KOJI_COLOR          INTEGER,
    KOJI_FLG            VARCHAR(10),
    CONSTRAINT PK_T_KOJI PRIMARY KEY (KOJI_ID)
);

/* Work types of a project. */
CREATE TABLE T_KOSYU (
    KOSYU_ID     VARCHAR(5) NOT NULL,
    KOSYU_CD     VARCHAR(5) NOT NULL,
    KOJI_ID      VARCHAR(5) NOT NULL,
    K_ID         VARCHAR(5),
    KOSYU_NAME   VARCHAR(100),
    YOSAN        DOUBLE PRECISION,
    TAX          DOUBLE PRECISION,
    YOSAN_KOMI   DOUBLE PRECISION,
    KOSYU_BIKOU  VARCHAR(200),
    CONSTRAINT PK_T_KOSYU PRIMARY KEY (KOSYU_ID)
);

/* Budget lines: at most one per work type, account and vendor. The tax
   rate per line is added by the upgrade, which back-fills it. */
CREATE TABLE T_KOSYU_YOSAN (
    KOSYU_ID    VARCHAR(5) NOT NULL,
    KAMOKU_ID   VARCHAR(5) NOT NULL,
    GYOSYA_ID   VARCHAR(5) NOT NULL,
    KOJI_ID     VARCHAR(5) NOT NULL,
    K_ID        VARCHAR(5),
    YOSAN       DOUBLE PRECISION,
    TAX         DOUBLE PRECISION,
    YOSAN_KOMI  DOUBLE PRECISION,
    BIKOU       VARCHAR(200),
    CONSTRAINT PK_T_KOSYU_YOSAN PRIMARY KEY (KOSYU_ID, KAMOKU_ID, GYOSYA_ID)
);

COMMIT;
